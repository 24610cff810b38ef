/*
 * Builds the pieces that dialogs share: an OK/Cancel box numbered 1 and 2, the refusal of a bad
 * field, a title-bar width check, and lookups into a fixed table of layer names indexed by layer
 * number.
 */
#include "DialogControls.h"

#include "model/UiServices.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace DialogControls
{

namespace
{

const char* const kLayerNames[kLayerCount] = {
    "Top Layer",          "MidLayer 1",          "MidLayer 2",         "MidLayer 3",
    "MidLayer 4",         "MidLayer 5",          "MidLayer 6",         "MidLayer 7",
    "MidLayer 8",         "MidLayer 9",          "MidLayer 10",        "MidLayer 11",
    "MidLayer 12",        "MidLayer 13",         "MidLayer 14",        "Bottom Layer",
    "Top Overlay",        "Bottom Overlay",      "Top Paste Mask",     "Bottom Paste Mask",
    "Top Solider Mask",   "Bottom Solider Mask", "Internal Plane 1",   "Internal Plane 2",
    "Internal Plane 3",   "Internal Plane 4",    "Drill Guide",        "Keep Out Layer",
    "Mechanical Layer 1", "Mechanical Layer 2",  "Mechanical Layer 3", "Mechanical Layer 4",
    "Drill Drawing",      "Multi-Layer",
};

} // namespace

QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // The numbers let Find and the language files reach these buttons like any other control.
    Numbered(buttons->button(QDialogButtonBox::Ok), 1);
    Numbered(buttons->button(QDialogButtonBox::Cancel), 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void Refuse(QLineEdit* edit, const QString& message)
{
    UiServices::Current().MessageBox(message.toStdString());
    // Focus and selection come after the message, so the user can type over the refused text at
    // once.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void FitTitle(QWidget* dialog)
{
    QFont bold = dialog->font();
    bold.setBold(true);
    const QStyle* style = dialog->style();
    // The icon and up to three buttons, each about as wide as the bar is high.
    constexpr int kSquares = 4;
    // bar is the width of one square. For example, PM_TitleBarHeight 20 and a bold height of 16
    // give max(20, 24) = 24. With a frame width of 4 and a 200-pixel title, needed = 200 + 4*24 +
    // 8 = 304.
    const int bar = std::max(style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog),
                             QFontMetrics(bold).height() * 3 / 2);
    const int frame = 2 * style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, dialog);
    const int needed =
        QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + kSquares * bar + frame;
    // Only widens: a dialog already 304 or more wide keeps its width, and the height is never
    // touched.
    if (dialog->width() < needed)
        dialog->resize(needed, dialog->height());
}

QStringList LayerNames(int count)
{
    QStringList names;
    // Both bounds cap the list: a count above kLayerCount yields every name, and zero or a
    // negative count yields an empty list.
    for (int i = 0; i < count && i < kLayerCount; ++i)
        names << QString::fromLatin1(kLayerNames[i]);
    return names;
}

QString LayerName(int layer)
{
    if (layer < 0 || layer >= kLayerCount)
        return {};
    return QString::fromLatin1(kLayerNames[layer]);
}

} // namespace DialogControls
