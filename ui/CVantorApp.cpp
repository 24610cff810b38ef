/*
 * Runs the program's life. InitInstance sets the settings names, loads the recent files, creates
 * the board state, installs the user-interface services, and builds the document and the main
 * frame. It then opens any file named on the command line and starts library loading, with
 * progress passed through an AppLibraryWindow. ExitInstance undoes these steps in reverse. It can
 * run again because every step tests its pointer or flag and clears it. The recent-file list lives
 * in m_recentFiles, is written to QSettings on every change and is handed to the frame's menu.
 */
#include "CVantorApp.h"

#include "CDlgStartUpWindow.h"
#include "CInputComponentPatternDlg.h"
#include "CMainFrame.h"
#include "CVantorView.h"
#include "CommandIds.h"
#include "Language.h"
#include "QtUiServices.h"
#include "board/CInfomation.h"
#include "board/CVantorDoc.h"
#include "board/LibraryProgressWindow.h"
#include "board/SettingsFolder.h"
#include "board/ViewPort.h"
#include "model/ModelSetup.h"
#include "model/UiServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QSettings>

using namespace Cmd;

namespace
{

// The library loading thread's progress goes to the start-up window while it shows,
// then to the main frame's status bar (libraries added later); its hand-overs are taken
// in on the GUI thread by a queued call.
class AppLibraryWindow : public LibraryProgressWindow
{
  public:
    explicit AppLibraryWindow(CMainFrame* frame) : m_frame(frame) {}
    void SetStartUpWindow(CDlgStartUpWindow* window) { m_startUp = window; }

    // This can be called on the loading thread. The queued call runs the lambda later on the GUI
    // thread, and theInfomation is tested then because the board state may have been destroyed in
    // between.
    void WakeLibraryLoading() override
    {
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (theInfomation)
                    theInfomation->PumpLibraryLoading();
            },
            Qt::QueuedConnection);
    }
    void OnLibraryLoadNotify(int code, const LibraryLoadProgress* progress) override
    {
        // The start-up window takes the progress while it exists. Its QPointer becomes null once
        // it is deleted, and from then on the frame gets the reports.
        if (m_startUp)
            m_startUp->OnLibraryLoadNotify(code, progress);
        else if (m_frame)
            m_frame->OnLibraryLoadNotify(code, progress);
    }

  private:
    // Both are QPointers, so a deleted frame or start-up window reads as null instead of dangling.
    QPointer<CMainFrame> m_frame;
    QPointer<CDlgStartUpWindow> m_startUp;
};

} // namespace

CVantorApp* CVantorApp::s_instance = nullptr;

CVantorApp::CVantorApp()
{
    // The most recently constructed application becomes the instance.
    s_instance = this;
}

CVantorApp::~CVantorApp()
{
    // A second run finds every pointer reset and m_boardCreated false, so it does nothing.
    ExitInstance();
    // The pointer is cleared only if no later application has replaced it.
    if (s_instance == this)
        s_instance = nullptr;
}

QString CVantorApp::GetProgramVersionString()
{
    // For example, version 1.2.3 gives "Version 1.02.03".
    return QString::asprintf("Version %u.%02u.%02u", unsigned(VANTOR_VERSION_MAJOR),
                             unsigned(VANTOR_VERSION_MINOR), unsigned(VANTOR_VERSION_PATCH));
}

bool CVantorApp::InitInstance(const QStringList& arguments)
{
    // These names must be set before LoadRecentFiles, because a default-constructed QSettings uses
    // them to find its store.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kRegistryKey));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(GetProgramVersionString());
    LoadRecentFiles();

    RegisterModelClasses();
    // m_boardCreated tells ExitInstance that CInfomation::Destroy is owed.
    CInfomation::Create(GetSettingsFolder());
    m_boardCreated = true;

    // The language is chosen before the first window is made.
    Language::Current().LangInitialize();
    Language::Current().TranslateDialogsWhenShown(QCoreApplication::instance());

    m_ui = std::make_unique<QtUiServices>();
    UiServices::Install(m_ui.get());

    m_doc = std::make_unique<CVantorDoc>();
    m_frame = std::make_unique<CMainFrame>(m_doc.get(), this);
    // The services get the frame as parent only once the frame exists, which is why they are
    // installed first with no parent.
    m_ui->SetParent(m_frame.get());
    // The list was loaded before the frame existed, when ShowRecentFiles had nothing to show it
    // in.
    ShowRecentFiles();

    // arguments[0] is the program itself. A file that fails to open aborts the start before the
    // libraries begin loading.
    if (arguments.size() > 1 && !arguments[1].isEmpty()) {
        if (!OpenDocumentFile(arguments[1]))
            return false;
    }

    // The libraries of the last run open in the background.
    CMainFrame* frame = m_frame.get();
    // The prompt captures a raw frame pointer, so ExitInstance clears it before the frame is
    // destroyed.
    theInfomation->SetPatternPrompt(
        [frame](std::string& pattern) { return CInputComponentPatternDlg::Ask(frame, pattern); });
    // The frame stays hidden behind the start-up window while the libraries load; the
    // window's closing shows it.
    auto libraryWindow = std::make_unique<AppLibraryWindow>(frame);
    libraryWindow->SetStartUpWindow(
        new CDlgStartUpWindow(frame, CDlgStartUpWindow::StartUp, Language::Current().ActivePath()));
    // StartLoadLibraries gets only a raw pointer. m_libraryWindow must therefore outlive the
    // thread, and ExitInstance stops the thread before resetting it.
    m_libraryWindow = std::move(libraryWindow);
    theInfomation->StartLoadLibraries(m_libraryWindow.get());
    return true;
}

void CVantorApp::ExitInstance()
{
    // The loading thread ends before anything it reports to goes, and before the board
    // state writes the library list. The settings are written while a failure can still
    // be shown.
    if (m_boardCreated && theInfomation) {
        theInfomation->StopLoadLibraries();
        theInfomation->SetPatternPrompt(nullptr);
        theInfomation->SaveSettings();
    }
    m_libraryWindow.reset();
    if (m_frame) {
        // The active tool is ended while its view and frame still exist.
        if (CVantorView* view = m_frame->GetActiveView())
            view->Dispatcher().EndCurrentCommand(EndReason::Teardown);
        SaveRecentFiles();
        m_frame.reset();
    }
    if (m_ui) {
        // The services are uninstalled before they are freed, so UiServices::Current() never
        // reaches a deleted object.
        UiServices::Install(nullptr);
        m_ui.reset();
    }
    // The document goes after the frame, which was built holding a pointer to it.
    m_doc.reset();
    if (m_boardCreated) {
        CInfomation::Destroy();
        m_boardCreated = false;
    }
}

bool CVantorApp::OpenDocumentFile(const QString& path)
{
    if (!m_doc)
        return false;
    // An absolute path makes the same file reached by different relative paths one entry in the
    // list.
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!m_doc->OpenFile(full.toStdString()))
        return false;
    AddToRecentFileList(full);
    if (m_frame)
        m_frame->UpdateTitle();
    return true;
}

void CVantorApp::AddToRecentFileList(const QString& path)
{
    // Removing and then prepending moves an existing entry to the front. For example, reopening
    // the third file of eight keeps eight entries, while a new ninth file pushes out the last one.
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.removeLast();
    SaveRecentFiles();
    ShowRecentFiles();
}

void CVantorApp::ShowRecentFiles()
{
    if (m_frame)
        m_frame->SetRecentFiles(m_recentFiles);
}

void CVantorApp::LoadRecentFiles()
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kRecentGroup));
    m_recentFiles.clear();
    // Keys File1 to File8 are read. Empty values and duplicates are skipped, so gaps in the stored
    // keys close up.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString file = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty() && !m_recentFiles.contains(file))
            m_recentFiles << file;
    }
}

void CVantorApp::SaveRecentFiles() const
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kRecentGroup));
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Keys past the list's end are removed, so a shorter list leaves no stale entries behind.
        if (i <= m_recentFiles.size())
            settings.setValue(key, m_recentFiles[i - 1]);
        else
            settings.remove(key);
    }
}

bool CVantorApp::OnCommand(int id)
{
    // The eight ids from ID_FILE_MRU_FILE1 map to indices 0 to 7. An index past the list's end is
    // claimed but does nothing.
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount) {
        const int index = id - ID_FILE_MRU_FILE1;
        if (index >= m_recentFiles.size())
            return true;
        const QString file = m_recentFiles[index];
        // A file that is gone leaves the list.
        if (!OpenDocumentFile(file) && !QFileInfo::exists(file)) {
            m_recentFiles.removeAll(file);
            SaveRecentFiles();
            ShowRecentFiles();
        }
        return true;
    }
    switch (id) {
    case ID_APP_EXIT:
        if (m_frame)
            m_frame->close();
        return true;
    case ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case ID_FILE_PRINT_SETUP:
        OnFilePrintSetup();
        return true;
    default:
        return false;
    }
}

CDlgStartUpWindow* CVantorApp::OnAppAbout()
{
    return new CDlgStartUpWindow(m_frame.get(), CDlgStartUpWindow::About,
                                 Language::Current().ActivePath());
}

bool CVantorApp::OnFilePrintSetup()
{
    // Only the settings are kept: nothing in the program prints.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    QPageSetupDialog dialog(m_printer.get(), m_frame.get());
    // The dialog is modal and edits m_printer, which is created on the first call and reused after
    // that.
    return dialog.exec() == QDialog::Accepted;
}

bool CVantorApp::UpdateCommand(int id, bool* enabled, bool* checked)
{
    *checked = false;
    switch (id) {
    case ID_APP_EXIT:
    case ID_FILE_PRINT_SETUP:
    case ID_APP_ABOUT:
        *enabled = true;
        return true;
    default:
        return false;
    }
}
