#pragma once

#include <QString>

// Every address and name that the dialogs show, kept in one place. All of them point at the
// project's own pages; the dialogs use them exactly as written here.
namespace links {

// The recommended tune's video page, behind the settings dialog's music link.
inline constexpr char tunePage[] = "https://lumbo3.example/tune";

// The About box's credit: shown after "Written by ", linked to the authors' site.
inline constexpr char authorTitleAndName[] = "the Lumbo3 developers";
inline constexpr char authorSite[] = "https://lumbo3.example/";

// The write-up about the animation and its page.
inline constexpr char publicationTitle[] = "Lumbo3: notes on the shader";
inline constexpr char publicationPage[] = "https://lumbo3.example/notes";

// The public page of the shader on which the animation is based.
inline constexpr char shaderPage[] = "https://lumbo3.example/shader";

// Who said the quotation in the About box; shown in parentheses below it.
inline constexpr char quotedPerson[] = "anonymous";

// A link label's markup: <a href="address">text</a>.
inline QString anchor(const QString &address, const QString &text)
{
    return QStringLiteral("<a href=\"") + address + QStringLiteral("\">") + text
        + QStringLiteral("</a>");
}

} // namespace links
