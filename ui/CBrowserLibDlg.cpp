/*
 * A non-modal dialog that mirrors a LibraryBrowser it owns. The browser holds the libraries, their
 * components, the chosen preview and the shown name, and the dialog only forwards user actions to
 * it. Each change the browser reports runs Refresh through the change handler, which rewrites the
 * preview, both lists and the find field with their signals blocked, so mirroring never chooses
 * anything again. Place clones the preview, hides the dialog and hands the copy to m_place. Each
 * show and hide is reported to theInfomation.
 */
#include "CBrowserLibDlg.h"

#include "BoardText.h"
#include "DialogControls.h"

#include "CPreViewStatic.h"
#include "QtUiServices.h"
#include "board/CInfomation.h"
#include "board/LibraryBrowser.h"
#include "model/CComponent.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

namespace
{

using DialogControls::Numbered;

// Libraries are listed by their paths (file names), components by their names (board
// text).
QStringList ToList(const std::vector<std::string>& texts, QString (*shown)(const std::string&))
{
    QStringList list;
    for (const std::string& t : texts)
        list << shown(t);
    return list;
}

QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Fills the list when its texts differ; the signals stay quiet.
void Show(QListWidget* list, const QStringList& texts)
{
    // Comparing first means a refresh that changes nothing keeps the current row and scroll
    // position, which clearing would reset.
    if (Texts(list) == texts)
        return;
    // Without the blocker, clearing and refilling would reach the row-changed handlers and choose
    // in the browser in the middle of a refresh.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(texts);
}

} // namespace

CBrowserLibDlg::CBrowserLibDlg(LibrarySet& set, QWidget* parent)
    : QDialog(parent), m_browser(std::make_unique<LibraryBrowser>(set))
{
    setProperty("dialogId", IDD);
    setWindowTitle(QStringLiteral("Browser libraries"));
    setModal(false);
    CreateControls();
    // Installed after the controls exist, because Refresh writes to them. The Refresh that follows
    // fills the dialog with the browser's first state.
    m_browser->SetChangeHandler([this] { Refresh(); });
    Refresh();
}

CBrowserLibDlg::~CBrowserLibDlg()
{
    // Nothing may be drawn from a library once the browser is gone.
    m_preview->SetComponent(nullptr);
    // The handler captures this, so it is dropped before the dialog goes away.
    m_browser->SetChangeHandler(nullptr);
    // theInfomation may be null. 0 tells it the browser is no longer shown.
    if (theInfomation)
        theInfomation->SetBrowserVisible(0);
}

QPushButton* CBrowserLibDlg::AddButton(int id, const char* text)
{
    // Button finds it again by its controlId property. With autoDefault off, no button becomes the
    // default that Enter would press.
    auto* button = Numbered(new QPushButton(QString::fromLatin1(text), this), id);
    button->setAutoDefault(false);
    m_buttons << button;
    return button;
}

QPushButton* CBrowserLibDlg::Button(int id) const
{
    // A linear search over the added buttons; an id never added gives nullptr.
    for (QPushButton* b : m_buttons)
        if (b->property("controlId").toInt() == id)
            return b;
    return nullptr;
}

void CBrowserLibDlg::CreateControls()
{
    m_libraries = Numbered(new QListWidget(this), IDC_LIBRARIES);
    // Several libraries can be selected so Remove can take them together, while the current row
    // still picks the one library that is browsed.
    m_libraries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_components = Numbered(new QListWidget(this), IDC_COMPONENTS);
    m_components->setSelectionMode(QAbstractItemView::SingleSelection);
    m_preview = new CPreViewStatic(this);
    m_find = Numbered(new QLineEdit(this), IDC_FIND);

    connect(AddButton(IDC_ADD, "&Add"), &QPushButton::clicked, this, &CBrowserLibDlg::OnAdd);
    connect(AddButton(IDC_REMOVE, "&Remove"), &QPushButton::clicked, this,
            &CBrowserLibDlg::OnRemove);
    connect(AddButton(IDC_CREATE, "&Create"), &QPushButton::clicked, this,
            &CBrowserLibDlg::OnCreateLibrary);
    connect(AddButton(IDC_DELETE, "&Del"), &QPushButton::clicked, this,
            &CBrowserLibDlg::OnDelComponent);
    connect(AddButton(IDC_PLACE, "&Place"), &QPushButton::clicked, this, &CBrowserLibDlg::OnPlace);
    connect(AddButton(IDC_CLOSE, "&Close"), &QPushButton::clicked, this, &QDialog::accept);

    connect(m_libraries, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows map by index into Libraries(), because Refresh fills the list in that order. The
        // bounds check drops -1 and any row the list shows beyond the browser's entries.
        if (row >= 0 && row < int(m_browser->Libraries().size()))
            m_browser->ChooseLibrary(m_browser->Libraries()[std::size_t(row)]);
    });
    connect(m_components, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < int(m_browser->Components().size()))
            m_browser->ChooseComponent(m_browser->Components()[std::size_t(row)]);
    });
    connect(m_components, &QListWidget::itemDoubleClicked, this, [this] { OnPlace(); });
    connect(m_find, &QLineEdit::textChanged, this, &CBrowserLibDlg::OnChangeFind);

    auto* libraryButtons = new QHBoxLayout;
    for (int id : {IDC_ADD, IDC_REMOVE, IDC_CREATE})
        libraryButtons->addWidget(Button(id));
    auto* left = new QVBoxLayout;
    left->addWidget(m_libraries);
    left->addLayout(libraryButtons);
    left->addWidget(m_preview, 1);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(Numbered(new QLabel(QStringLiteral("Components"), this), IDC_FIND_LABEL));
    findRow->addWidget(m_find);
    auto* componentButtons = new QHBoxLayout;
    for (int id : {IDC_DELETE, IDC_PLACE, IDC_CLOSE})
        componentButtons->addWidget(Button(id));
    auto* right = new QVBoxLayout;
    right->addLayout(findRow);
    right->addWidget(m_components, 1);
    right->addLayout(componentButtons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
}

void CBrowserLibDlg::Refresh()
{
    // The preview first: it must never keep a component the browser let go.
    m_preview->SetComponent(m_browser->Preview());
    // Library paths are file names and go through QtUiServices; component names are board text.
    Show(m_libraries, ToList(m_browser->Libraries(), &QtUiServices::ToQString));
    Show(m_components, ToList(m_browser->Components(), &BoardText::ToQString));
    const QString shown = BoardText::ToQString(m_browser->ShownName());
    // Setting only on a difference leaves the cursor where the user is typing, and the blocker
    // keeps OnChangeFind from running for the browser's own name.
    if (m_find->text() != shown) {
        const QSignalBlocker block(m_find);
        m_find->setText(shown);
    }
}

void CBrowserLibDlg::OnChangeFind(const QString& text)
{
    const std::optional<std::string> name = BoardText::FromQString(text);
    // A character such as "只" is refused in the field, and no search is made.
    if (!name) {
        DialogControls::Refuse(m_find, BoardText::Refusal(text));
        return;
    }
    // A negative index means no match. The index is used as a row of m_components, since both
    // follow the order of Components().
    const int index = m_browser->Find(*name);
    // Brought into view; the list's selection stays as it is.
    if (QListWidgetItem* item = index >= 0 ? m_components->item(index) : nullptr)
        m_components->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CBrowserLibDlg::OnPlace()
{
    std::unique_ptr<CComponent> copy = m_browser->ClonePreview();
    // Nothing is chosen, so nothing is placed and the dialog stays open.
    if (!copy)
        return;
    // Hiding runs hideEvent, which reports the browser as not visible.
    hide();
    // With nobody to take it the browser stays hidden until the view shows it again.
    if (m_place)
        m_place(std::move(copy));
}

void CBrowserLibDlg::OnAdd()
{
    m_browser->Add();
}

void CBrowserLibDlg::OnCreateLibrary()
{
    m_browser->Create();
}

void CBrowserLibDlg::OnRemove()
{
    std::vector<std::string> paths;
    for (int row = 0; row < m_libraries->count(); ++row)
        if (m_libraries->item(row)->isSelected() && row < int(m_browser->Libraries().size()))
            paths.push_back(m_browser->Libraries()[std::size_t(row)]);
    if (!paths.empty())
        m_browser->Remove(paths);
}

void CBrowserLibDlg::OnDelComponent()
{
    m_browser->DeleteComponent();
}

void CBrowserLibDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Called after the base handler, so isVisible gives the new state.
    TellVisibility();
}

void CBrowserLibDlg::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    TellVisibility();
}

void CBrowserLibDlg::TellVisibility()
{
    if (theInfomation)
        theInfomation->SetBrowserVisible(isVisible() ? 1 : 0);
}
