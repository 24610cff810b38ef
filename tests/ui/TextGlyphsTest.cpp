// The program's texts beyond Latin (its messages and labels in Chinese, and what a Chinese
// language file shows) must be drawn with real glyphs, not empty boxes: some font the
// user interface falls back on has to cover them.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <set>

namespace
{

// Every character beyond Latin in the user interface's sources, written as itself or as
// a \uXXXX escape.
std::set<char32_t> SourceCharacters()
{
    std::set<char32_t> found;
    const QRegularExpression escape(QStringLiteral("\\\\u([0-9A-Fa-f]{4})"));
    QDirIterator it(QStringLiteral(VANTOR_SOURCE_DIR "/ui"), {"*.cpp", "*.h"}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (char32_t c : text.toUcs4())
            found.insert(c);
        for (const QRegularExpressionMatch& m : escape.globalMatch(text))
            found.insert(char32_t(m.captured(1).toUInt(nullptr, 16)));
    }
    std::erase_if(found, [](char32_t c) { return c < 0x250; });
    return found;
}

// Whether the user interface's font, with its fallbacks, draws every character of
// `text` with a glyph of its own (glyph 0 is the empty box).
bool HasGlyphs(const QString& text)
{
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

TEST(TextGlyphsTest, EveryTextBeyondLatinHasGlyphs)
{
    const std::set<char32_t> characters = SourceCharacters();
    // The range message of the grid dialog is among them.
    EXPECT_TRUE(characters.count(U'\u53EA'));
    QString all;
    for (char32_t c : characters)
        all += QString::fromUcs4(&c, 1);
    // Words a Chinese language file gives the menus.
    all += QString::fromUtf8("文件编辑视图帮助放置工具简体中文繁體中文");
    for (QChar c : all) {
        if (!c.isSurrogate()) {
            EXPECT_TRUE(HasGlyphs(c)) << "U+" << std::hex << unsigned(c.unicode());
        }
    }
}

} // namespace
