// Board text at the Qt boundary. The board keeps its texts (a text string, a pad's name,
// a component's pattern, designator and comment, the names in a library) as bytes, one
// byte a character, and the stroke font draws them byte by byte: its accented letters sit
// at their ISO 8859-1 (Latin-1) codes. So every field that shows or takes board text
// goes through these functions, in that one code page both ways: each byte shows as one
// character and comes back as the same byte, and a character outside the code page is
// refused with a message, never stored in some other form. User-interface texts and file
// names are not board text. Main thread only for the field functions.
#pragma once

#include <QString>

#include <optional>
#include <string>

class QLineEdit;

namespace BoardText
{

// The characters of `bytes`, one a byte.
QString ToQString(const std::string& bytes);
// The bytes of `text`, one a character; none when a character has no byte.
std::optional<std::string> FromQString(const QString& text);
// Why `text` cannot be board text: it names the first character that has no byte.
QString Refusal(const QString& text);

// Shows `bytes` in `edit`.
void Show(QLineEdit* edit, const std::string& bytes);
// The bytes of the text in `edit`; when a character has none, the field is refused (the
// message shown, the field focused and selected, what was typed kept) and the result is
// false.
bool Read(QLineEdit* edit, std::string* bytes);

} // namespace BoardText
