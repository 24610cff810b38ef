/*
 * Maps board bytes to text and back one to one through Latin-1. ToQString widens each byte,
 * FromQString narrows each character and gives up at the first code above 0xFF, and Read joins the
 * two with a refusal on the field.
 */
#include "BoardText.h"

#include "DialogControls.h"

#include <QLineEdit>

namespace BoardText
{

namespace
{

// The largest character code that has a byte.
constexpr char16_t kLastCode = 0xFF;

} // namespace

QString ToQString(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::optional<std::string> FromQString(const QString& text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        // Any UTF-16 unit above 0xFF fails, surrogate halves included, so "é" (0xE9) becomes byte
        // 0xE9 while "只" (U+53EA) gives no bytes at all.
        if (c.unicode() > kLastCode)
            return std::nullopt;
        bytes.push_back(char(c.unicode()));
    }
    return bytes;
}

QString Refusal(const QString& text)
{
    QString character;
    for (qsizetype i = 0; i < text.size() && character.isEmpty(); ++i) {
        if (text[i].unicode() <= kLastCode)
            continue;
        // A character beyond the 16-bit codes comes as a surrogate pair.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        character = text.mid(i, pair ? 2 : 1);
    }
    return QStringLiteral("\"%1\" cannot be kept in a board text: board texts hold only the "
                          "characters of the Latin-1 (ISO 8859-1) code page.")
        .arg(character);
}

void Show(QLineEdit* edit, const std::string& bytes)
{
    edit->setText(ToQString(bytes));
}

bool Read(QLineEdit* edit, std::string* bytes)
{
    const QString text = edit->text();
    std::optional<std::string> read = FromQString(text);
    if (!read) {
        DialogControls::Refuse(edit, Refusal(text));
        return false;
    }
    *bytes = std::move(*read);
    return true;
}

} // namespace BoardText
