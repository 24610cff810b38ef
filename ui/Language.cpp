/*
 * Loads and applies the interface language by keeping one language file as the active ProfileFile,
 * with an optional font, and saving the chosen language id in the settings. Menus and dialogs take
 * texts from that file by section and key, and fall back to each widget's first text, which is
 * saved in the property resourceText on the first translation. LangBuildMenu fills m_menuFiles,
 * which LangSelect and LangReadDescription then look up. A filter on the application object
 * translates each numbered dialog as it is shown.
 */
#include "Language.h"

#include "CommandTable.h"
#include "DialogControls.h"

#include "board/SettingsFolder.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>

namespace
{

const QString kSettingsFile = QStringLiteral("vantor.ini");
const QString kFolder = QStringLiteral("Language");
const QString kMain = QStringLiteral("Main");
const QString kLanguage = QStringLiteral("Language");
const char* const kResourceText = "resourceText";

// The numbers by which language files name their language, for the user's locale.
int UserDefaultLanguageId()
{
    // An unlisted locale name, for example sv_SE, falls back to 1033, the number listed for en_US.
    static const std::map<QString, int> ids = {
        {"en_US", 1033}, {"en_GB", 2057}, {"zh_CN", 2052}, {"zh_TW", 1028},
        {"zh_HK", 3076}, {"de_DE", 1031}, {"fr_FR", 1036}, {"es_ES", 3082},
        {"it_IT", 1040}, {"ja_JP", 1041}, {"ko_KR", 1042}, {"ru_RU", 1049},
        {"pt_BR", 1046}, {"pt_PT", 2070}, {"nl_NL", 1043}, {"pl_PL", 1045}};
    const auto it = ids.find(QLocale::system().name());
    return it == ids.end() ? 1033 : it->second;
}

// The program's own strings that are not command prompts.
std::optional<QString> ResourceString(int id)
{
    // Only the idle message and non-empty command prompts have texts of their own; an empty prompt
    // or an unknown id gives nothing.
    if (id == Language::kIdleMessage)
        return QStringLiteral("Ready");
    const CommandInfo* info = CommandTable::Find(id);
    if (info && *info->prompt)
        return QString::fromUtf8(info->prompt);
    return std::nullopt;
}

// The text of a label, a button or a group box; null for anything else (an input
// field's text is a value, never translated).
QString TextOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    return {};
}

void SetText(QWidget* w, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        box->setTitle(text);
}

} // namespace

Language& Language::Current()
{
    // Constructed on the first call; every caller shares this instance and its state.
    static Language language;
    return language;
}

void Language::SetFolders(const QString& settingsFolder, const QString& programFolder)
{
    m_settingsFolder = settingsFolder;
    m_programFolder = programFolder;
}

QString Language::SettingsPath() const
{
    const QString folder =
        m_settingsFolder.isNull() ? QString::fromStdString(GetSettingsFolder()) : m_settingsFolder;
    return QDir(folder).filePath(kSettingsFile);
}

std::vector<Language::LanguageEntry> Language::FindFiles() const
{
    const QString settings = QFileInfo(SettingsPath()).path();
    const QString program =
        m_programFolder.isNull() ? QCoreApplication::applicationDirPath() : m_programFolder;
    std::vector<LanguageEntry> found;
    // The settings folder is searched first, so LangInitialize prefers a file there over one with
    // the same language id beside the program.
    for (const QString& base : {settings, program}) {
        // When both folders are the same, a second pass would list every file twice.
        if (base == program && QDir(program) == QDir(settings))
            break;
        const QDir dir(QDir(base).filePath(kFolder));
        for (const QString& name : dir.entryList({QStringLiteral("*.lang")}, QDir::Files,
                                                 QDir::Name | QDir::IgnoreCase)) {
            const QString path = dir.filePath(name);
            // A file without a nonzero [Language] Language id is skipped and never offered.
            const int id = ProfileFile::Load(path).IntValue(kLanguage, kLanguage, 0);
            if (id != 0)
                found.push_back({path, id});
        }
    }
    return found;
}

void Language::Activate(const QString& path)
{
    m_activePath = path;
    // An empty path clears the active file and the font, so lookups fall back to the program's own
    // texts.
    m_active = path.isEmpty() ? ProfileFile() : ProfileFile::Load(path);
    m_font.reset();
    // The face name is cut to 31 characters. A size that is missing or not positive leaves the
    // font at its default size.
    const QString face = m_active.Value(kLanguage, QStringLiteral("FontName")).left(31);
    if (face.isEmpty())
        return;
    QFont font(face);
    const int size = m_active.IntValue(kLanguage, QStringLiteral("FontSize"), 0);
    if (size > 0)
        font.setPointSize(size);
    m_font = font;
}

void Language::KeepChoice(int languageId) const
{
    ProfileFile settings = ProfileFile::Load(SettingsPath());
    settings.SetValue(kMain, kLanguage, QString::number(languageId));
    settings.Save(SettingsPath());
}

int Language::LangInitialize()
{
    const int id =
        ProfileFile::Load(SettingsPath()).IntValue(kMain, kLanguage, UserDefaultLanguageId());
    // Cleared first, so an id that no file carries leaves the program's own texts active while the
    // id is still returned.
    Activate({});
    if (id == 0)
        return 0;
    for (const LanguageEntry& file : FindFiles())
        if (file.languageId == id) {
            Activate(file.path);
            // Writes the id even when it came from the locale, so the next start reads it from the
            // settings.
            KeepChoice(id);
            return id;
        }
    return id;
}

int Language::LangBuildMenu(QMenu* popup)
{
    // Entry ids are given out again from the start on every build.
    m_menuFiles.clear();
    auto* group = new QActionGroup(popup);
    group->setExclusive(true);
    QAction* checked = nullptr;
    // The existing "&Default" action, found by its data, joins the group and holds the check
    // unless a file entry matches the active path.
    for (QAction* a : popup->actions())
        if (a->data().toInt() == kMenuDefault) {
            a->setCheckable(true);
            group->addAction(a);
            checked = a;
        }
    // Files get ids 5051 to 5099, so at most 49 are listed and any later ones are dropped.
    int next = kMenuDefault + 1;
    for (const LanguageEntry& file : FindFiles()) {
        if (next > kMenuLast)
            break;
        if (next == kMenuDefault + 1)
            popup->addSeparator();
        QAction* a = popup->addAction(QFileInfo(file.path).completeBaseName());
        a->setData(next);
        a->setCheckable(true);
        group->addAction(a);
        if (file.path == m_activePath)
            checked = a;
        m_menuFiles[next++] = file.path;
    }
    // With no "&Default" action and no entry for the active file, m_checkedId keeps its previous
    // value.
    if (checked) {
        checked->setChecked(true);
        m_checkedId = checked->data().toInt();
    }
    return m_checkedId;
}

void Language::LangSelect(QMenu* popup, int id)
{
    const auto file = m_menuFiles.find(id);
    // An id with no file, kMenuDefault itself included, selects the program's own texts.
    if (file == m_menuFiles.end()) {
        m_checkedId = kMenuDefault;
        Activate({});
    } else {
        m_checkedId = id;
        Activate(file->second);
    }
    if (popup)
        for (QAction* a : popup->actions())
            if (!a->isSeparator() && a->data().toInt() == m_checkedId)
                a->setChecked(true);
    // The file's own language id is kept, not the entry id. With no active file this is 0, so
    // LangInitialize activates nothing at the next start.
    KeepChoice(m_active.IntValue(kLanguage, kLanguage, 0));
}

QString Language::LangReadDescription(int id) const
{
    const auto file = m_menuFiles.find(id);
    QString text;
    if (file != m_menuFiles.end())
        text = ProfileFile::Load(file->second)
                   .Value(kLanguage, QStringLiteral("Description"))
                   .left(1024);
    // String 5051 (kMenuDefault + 1) is the fallback both for a file without a Description and for
    // an id that names no file.
    if (text.isEmpty())
        text = LangLoadString(kMenuDefault + 1).value_or(QString());
    return text;
}

std::optional<QString> Language::LangLoadString(int id) const
{
    // A null value, or no active file at all, falls through to the program's own strings; texts
    // that are found are cut to 1024 characters.
    if (!m_activePath.isEmpty()) {
        const QString text = m_active.Value(QStringLiteral("String"), QString::number(id));
        if (!text.isNull())
            return text.left(1024);
    }
    return ResourceString(id);
}

void Language::LangTranslateMenu(QWidget* menu, int menuId)
{
    TranslateItems(menu, QString::number(menuId), QString());
}

void Language::TranslateItems(QWidget* menu, const QString& section, const QString& parentKey)
{
    const QList<QAction*> items = menu->actions();
    for (qsizetype position = 0; position < items.size(); ++position) {
        QAction* item = items[position];
        if (item->isSeparator())
            continue;
        // Saved only on the first visit, so later translations and "&Default" restore the original
        // text rather than a translated one.
        if (!item->property(kResourceText).isValid())
            item->setProperty(kResourceText, item->text());
        // Positions count separators too, since they index the whole action list. For example, a
        // pop-up third in the menu bar has the key "|2", and a sub-pop-up fourth inside it has
        // "|2|3".
        const QString key = item->menu() ? parentKey + QLatin1Char('|') + QString::number(position)
                                         : QString::number(item->data().toInt());
        const QString text = m_activePath.isEmpty() ? QString() : m_active.Value(section, key);
        item->setText(text.isEmpty() ? item->property(kResourceText).toString() : text);
        if (item->menu())
            TranslateItems(item->menu(), section, key);
    }
}

void Language::LangTranslateDialog(QWidget* dialog, int dialogId) const
{
    // The first translation keeps the dialog's own texts, for "&Default".
    const QString section = QString::number(dialogId);
    auto lookup = [&](QWidget* w, const QString& key, const QString& own) {
        if (!w->property(kResourceText).isValid())
            w->setProperty(kResourceText, own);
        const QString text = m_activePath.isEmpty() ? QString() : m_active.Value(section, key);
        return text.isEmpty() ? w->property(kResourceText).toString() : text;
    };
    // A dialog that was never translated has nothing to restore while no file is active, so it is
    // left untouched.
    if (m_activePath.isEmpty() && !dialog->property(kResourceText).isValid())
        return;
    dialog->setWindowTitle(lookup(dialog, QStringLiteral("0"), dialog->windowTitle()));
    // A dialog without a language font gets a default QFont, so the font of an earlier language
    // does not linger.
    dialog->setFont(m_font ? *m_font : QFont());
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const QVariant id = w->property("controlId");
        // Widgets without a controlId and those marked KeepText are skipped. Other widget types
        // store an empty original, and SetText leaves them as they are.
        if (id.isValid() && !w->property(kKeepText).toBool())
            SetText(w, lookup(w, QString::number(id.toInt()), TextOf(w)));
    }
}

namespace
{

// Translates a dialog each time it is shown, and widens it to show its title whole, then
// and whenever its title changes while it is shown.
class ShowFilter : public QObject
{
  public:
    explicit ShowFilter(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool shown = event->type() == QEvent::Show;
        if ((shown || event->type() == QEvent::WindowTitleChange) && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const QVariant id = w->property("dialogId");
            if (w->isWindow() && id.isValid() && (shown || w->isVisible())) {
                // Translation runs on each Show; a title change on a visible window only refits
                // the width.
                if (shown)
                    Language::Current().LangTranslateDialog(w, id.toInt());
                DialogControls::FitTitle(w);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void Language::TranslateDialogsWhenShown(QObject* application)
{
    // A second call for the same application installs nothing more.
    if (m_showFilter && m_showFilter->parent() == application)
        return;
    // Parented to the application, which owns and deletes it; m_showFilter is a QPointer and reads
    // null after that.
    m_showFilter = new ShowFilter(application);
    application->installEventFilter(m_showFilter);
}

bool Language::IsSimplifiedChinese() const
{
    return m_activePath.toLower().contains(QString::fromUtf8("简体"));
}

bool Language::IsTraditionalChinese() const
{
    return m_activePath.toLower().contains(QString::fromUtf8("繁體"));
}
