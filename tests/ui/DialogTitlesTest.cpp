/*
 * Builds each dialog in turn from a list of factories, shows it, and checks that its width covers
 * its title as measured in the dialog's own font. It then doubles the title on the visible dialog
 * and checks the width again, so a dialog must also grow after its title changes, not only at
 * first show. Translation on show is hooked onto the application first, so every dialog passes
 * through the same show-time handling as in the running program.
 */
#include "board/CInfomation.h"
#include "support/BoardFixture.h"
#include "ui/CAboutDlg.h"
#include "ui/CBrowserLibDlg.h"
#include "ui/CChamferDlg.h"
#include "ui/CChangeArcDlg.h"
#include "ui/CChangeCompDlg.h"
#include "ui/CChangeFillAreaDlg.h"
#include "ui/CChangeLineDlg.h"
#include "ui/CChangePadDlg.h"
#include "ui/CChangePolygonDlg.h"
#include "ui/CChangeTxtDlg.h"
#include "ui/CChangeViaDlg.h"
#include "ui/CFilletDlg.h"
#include "ui/CGetDPIDlg.h"
#include "ui/CInputComponentPatternDlg.h"
#include "ui/CInputComponentTxtDlg.h"
#include "ui/CInsertEntityDlg.h"
#include "ui/COffsetDialog.h"
#include "ui/CSetArrayDlg.h"
#include "ui/CSetGridDlg.h"
#include "ui/CSetLayerColorDlg.h"
#include "ui/Language.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

using DialogTitlesTest = BoardTest;

TEST_F(DialogTitlesTest, EveryDialogIsShownWideEnoughForItsTitle)
{
    // Installed before any dialog is built, so that each show() below goes through the language
    // hook.
    Language::Current().TranslateDialogsWhenShown(QCoreApplication::instance());
    using Make = std::function<std::unique_ptr<QDialog>()>;
    // Factories rather than objects, so each dialog is built only in its own iteration and
    // destroyed when its unique_ptr leaves the loop body; the browser dialog captures this because
    // it needs the fixture board's library set.
    const Make dialogs[] = {
        [] { return std::make_unique<CAboutDlg>(); },
        [this] { return std::make_unique<CBrowserLibDlg>(board().GetLibrarySet()); },
        [] { return std::make_unique<CChamferDlg>(ChamferValues{}); },
        [] { return std::make_unique<CChangeArcDlg>(false); },
        [] { return std::make_unique<CChangeCompDlg>(true); },
        [] { return std::make_unique<CChangeFillAreaDlg>(false); },
        [] { return std::make_unique<CChangeLineDlg>(false); },
        [] { return std::make_unique<CChangePadDlg>(false); },
        [] { return std::make_unique<CChangePolygonDlg>(PolygonProperties{}, "MILS"); },
        [] { return std::make_unique<CChangeTxtDlg>(TextProperties{}, "MILS"); },
        [] { return std::make_unique<CChangeViaDlg>(false); },
        [] { return std::make_unique<CFilletDlg>(FilletValues{}); },
        [] { return std::make_unique<CGetDPIDlg>(); },
        [] { return std::make_unique<CInputComponentPatternDlg>(); },
        [] { return std::make_unique<CInputComponentTxtDlg>("U1"); },
        [] { return std::make_unique<CInsertEntityDlg>(InsertValues{}); },
        [] { return std::make_unique<COffsetDialog>(OffsetValues{}); },
        [] { return std::make_unique<CSetArrayDlg>(ArrayValues{}); },
        [] { return std::make_unique<CSetGridDlg>(true); },
        [] { return std::make_unique<CSetLayerColorDlg>(); },
    };
    for (const Make& make : dialogs) {
        std::unique_ptr<QDialog> dlg = make();
        const QString title = dlg->windowTitle();
        // Names the dialog by its title in any failure reported inside this iteration.
        SCOPED_TRACE(title.toStdString());
        dlg->show();
        // horizontalAdvance gives the title's width in pixels in the dialog's font; the dialog
        // must be at least that wide.
        EXPECT_GE(dlg->width(), QFontMetrics(dlg->font()).horizontalAdvance(title));
        // A longer title (another language's) widens it again.
        dlg->setWindowTitle(title + title);
        // Passing here requires the dialog to widen in response to setWindowTitle while already
        // shown.
        EXPECT_GE(dlg->width(), QFontMetrics(dlg->font()).horizontalAdvance(title + title));
        // Hidden before the unique_ptr destroys the dialog at the end of the iteration.
        dlg->hide();
    }
}

} // namespace
