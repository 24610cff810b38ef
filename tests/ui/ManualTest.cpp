// The manual the build puts beside the program: Help > Manual finds it there, it names
// every item of the Place menu and every tool, and it needs nothing from outside.
#include "ui/CMainFrame.h"

#include "board/CVantorDoc.h"
#include "support/FrameTest.h"
#include "ui/CommandTable.h"
#include "ui/QtUiServices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <variant>

namespace
{

// A command's name as the menu shows it: "Arra&y..." is "Array...", "&Set the
// Origin(&S)" is "Set the Origin", "&Manual...\t F1" is "Manual...".
QString ShownName(const char* text)
{
    // The "(&X)" group is removed before the bare '&' marks; in the other order "(&S)" would leave
    // "(S)" in the name.
    QString name = QString::fromUtf8(text).section(QLatin1Char('\t'), 0, 0);
    name.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    name.remove(QLatin1Char('&'));
    return name.trimmed();
}

QString ManualText()
{
    // ManualFile picks the manual in the build's program folder; on a failed open the failure is
    // recorded and an empty text is returned.
    QFile file(CMainFrame::ManualFile(QString::fromUtf8(VANTOR_PROGRAM_DIR)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

// The number and title of every dialog the program opens through its user-interface
// port, each opened for real and cancelled.
template <std::size_t... I> std::map<int, QString> DialogTitles(std::index_sequence<I...>)
{
    std::map<int, QString> titles;
    // Called once per DialogValues alternative; index is an integral_constant, so it can serve as
    // a template argument.
    auto one = [&titles](auto index) {
        using Values = std::remove_pointer_t<std::variant_alternative_t<index, DialogValues>>;
        // FilePrompt and ListChoice alternatives are skipped; only the others are opened through
        // Ask.
        if constexpr (!std::is_same_v<Values, FilePrompt> && !std::is_same_v<Values, ListChoice>) {
            // Fires inside the modal loop that Ask starts: it records the title of a dialog that
            // carries a dialogId, then rejects the dialog so Ask returns.
            QTimer::singleShot(0, [&titles] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                if (dialog->property("dialogId").isValid())
                    titles[dialog->property("dialogId").toInt()] = dialog->windowTitle();
                dialog->reject();
            });
            Values values{};
            UiServices::Current().Ask(values);
        }
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
    return titles;
}

class ManualTest : public FrameTest
{
};

TEST_F(ManualTest, TheBuiltManualBesideTheProgramNamesEveryPlaceMenuItemAndEveryTool)
{
    const QString html = ManualText();

    std::set<int> ids;
    for (QAction* a : frame->TopLevelMenu(CMainFrame::MenuPlace)->actions())
        if (!a->isSeparator())
            ids.insert(a->data().toInt());
    const std::size_t placeItems = ids.size();
    EXPECT_GE(placeItems, 11u);
    // Adds every command with a tool kind; the set drops those already taken from the Place menu,
    // and the next check needs at least one tool outside it.
    for (const CommandInfo& c : CommandTable::All())
        if (c.toolKind != 0)
            ids.insert(c.id);
    EXPECT_GT(ids.size(), placeItems);

    for (int id : ids) {
        const CommandInfo* command = CommandTable::Find(id);
        ASSERT_NE(command, nullptr) << id;
        EXPECT_TRUE(html.contains(ShownName(command->text)))
            << "the manual does not name " << ShownName(command->text).toStdString();
    }
    // The manual may load no script, stylesheet or image from a source or link, and may contain no
    // web address.
    for (const char* outside : {"<script", "src=", "http:", "https:", "<link"})
        EXPECT_FALSE(html.contains(QString::fromLatin1(outside), Qt::CaseInsensitive)) << outside;
}

TEST_F(ManualTest, TheLanguageFilesDialogTableNamesEachDialogByItsShownTitle)
{
    QtUiServices qt;
    UiServices::Install(&qt);
    const std::map<int, QString> titles =
        DialogTitles(std::make_index_sequence<std::variant_size_v<DialogValues>>{});
    // Switches back to the fixture's own ui once the real dialogs have been opened.
    UiServices::Install(&ui);
    ASSERT_GE(titles.size(), 15u);

    const QString html = ManualText();
    // A table row is a title cell followed by a number cell; rows whose number is no opened dialog
    // are skipped, and simplified() makes line breaks and repeated spaces in the HTML irrelevant.
    const QRegularExpression row(QStringLiteral("<td>([^<]+)</td><td>(\\d+)</td>"));
    std::set<int> named;
    for (const QRegularExpressionMatch& m : row.globalMatch(html)) {
        const int id = m.captured(2).toInt();
        const auto it = titles.find(id);
        if (it == titles.end())
            continue;
        EXPECT_EQ(m.captured(1).simplified().toStdString(), it->second.simplified().toStdString())
            << id;
        named.insert(id);
    }
    // Every dialog that was opened must appear in at least one row.
    for (const auto& [id, title] : titles)
        EXPECT_TRUE(named.count(id))
            << "the manual does not list dialog " << id << " " << title.toStdString();
}

} // namespace
