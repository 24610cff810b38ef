/*
 * Finds or makes the font for a spec and keeps it, keeps each font's text widths, and drops every
 * font once too many are kept. Fonts sit behind unique pointers, so a Font reference from Get
 * stays valid while the list grows, until Trim empties it.
 */
#include "QtFonts.h"

#include <QString>

#include <algorithm>
#include <cmath>

QtFonts::Font& QtFonts::Get(const FontSpec& spec)
{
    // The font asked for last is tried first, so repeated calls with one spec skip the search.
    if (m_last && m_last->spec == spec)
        return *m_last;
    for (const auto& known : m_fonts)
        if (known->spec == spec) {
            m_last = known.get();
            return *m_last;
        }
    QFont made(QString::fromStdString(spec.family));
    if (spec.pixelHeight > 0)
        made.setPixelSize(spec.pixelHeight);
    made.setBold(spec.bold);
    if (spec.pixelWidth > 0) {
        // Stretched from the face's own average width to the one asked for.
        const int own = QFontMetrics(made).averageCharWidth();
        if (own > 0)
            made.setStretch(std::clamp(int(std::lround(100.0 * spec.pixelWidth / own)), 1, 4000));
    }
    const QFontMetrics metrics(made);
    m_fonts.push_back(
        std::make_unique<Font>(Font{spec, made, metrics, metrics.height(), metrics.ascent(), {}}));
    m_last = m_fonts.back().get();
    return *m_last;
}

int QtFonts::Width(Font& font, const std::string& text)
{
    auto known = font.widths.find(text);
    if (known == font.widths.end()) {
        // When the cache is full, all widths are dropped at once.
        if (font.widths.size() >= kMostWidths)
            font.widths.clear();
        known =
            font.widths.emplace(text, font.metrics.horizontalAdvance(QString::fromStdString(text)))
                .first;
    }
    return known->second;
}

void QtFonts::Trim()
{
    if (m_fonts.size() <= kMostFonts)
        return;
    m_fonts.clear();
    // Without this reset, Get would compare against a deleted font.
    m_last = nullptr;
}
