#include "kilopix/settings_messages.h"

#include "kilopix/settings_lines.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

namespace {

const std::string kFile = kSettingsFileName;

// What the value of a line holds, as the user knows it; empty for no line.
std::string_view valueName(int position)
{
    for (const SettingsLine& line : kSettingsLines)
        if (line.number == position)
            return line.name;
    return {};
}

std::string utf8(const std::filesystem::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool endsWith(std::string_view text, std::string_view tail)
{
    return !tail.empty() && text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The reasons the core gives end in the system's text for the error, which is
// English on Linux; the common ones are said in Czech, any other stays as it is.
// (Windows gives its reasons in the language of the system already.)
std::string czechReason(std::string_view reason)
{
#ifndef _WIN32
    struct Known {
        int error;
        const char* czech;
    };
    static const Known known[] = {
        {EACCES, "chybí oprávnění"},
        {EPERM, "chybí oprávnění"},
        {EIO, "chyba vstupu nebo výstupu disku"},
        {ENOSPC, "na disku není místo"},
        {EROFS, "disk je jen pro čtení"},
        {EMFILE, "otevřených souborů je příliš mnoho"},
        {ENFILE, "otevřených souborů je příliš mnoho"},
        {ELOOP, "symbolické odkazy tvoří smyčku"},
        {ENOENT, "složka neexistuje"},
    };
    for (const Known& k : known)
        if (endsWith(reason, std::strerror(k.error)))
            return k.czech;
#endif
    if (endsWith(reason, "not a regular file"))
        return "není to obyčejný soubor";
    if (endsWith(reason, "a directory of that name is in the way"))
        return "je to složka";
    if (endsWith(reason, "no free name for the copy"))
        return "všechna jména pro kopii jsou obsazená";
    if (endsWith(reason, "holds a read lock on the settings file"))
        return "jiný program drží na souboru zámek pro čtení";
    return std::string(reason);
}

} // namespace

std::string readFailedText(std::string_view reason)
{
    return "Soubor " + kFile + " nelze přečíst (" + czechReason(reason)
           + "). Kilopix ho během tohoto běhu "
             "nepřepíše, takže naměřená vzdálenost se tentokrát neuloží. Zkontrolujte, zda jde o obyčejný "
             "soubor, který smíte číst, a spusťte Kilopix znovu.";
}

std::string damagedText(int firstUnreadValue)
{
    std::string where = std::to_string(firstUnreadValue) + ". řádek";
    if (const std::string_view name = valueName(firstUnreadValue); !name.empty())
        where += " – " + std::string(name);
    return "Soubor " + kFile + " je poškozený (nelze přečíst " + where
           + "). Místo hodnot, které nešlo přečíst, "
             "platí výchozí nastavení. Před prvním uložením Kilopix původní soubor uschová jako "
           + kFile + kDamagedSuffix + " (je-li to jméno obsazené, jako " + kFile + kDamagedSuffix
           + ".1 a další), aby z něj šlo údaje obnovit.";
}

std::string keptAsideText(const std::filesystem::path& copy)
{
    return "Poškozený soubor " + kFile + " byl uschován jako " + utf8(copy.filename())
           + " a nahrazen novým. Celkovou vzdálenost z něj můžete obnovit: když Kilopix neběží, přepište ji "
             "do prvního řádku souboru "
           + kFile + ".";
}

std::string saveFailedText(std::string_view reason)
{
    return "Soubor " + kFile + " se nepodařilo uložit (" + czechReason(reason)
           + "). Jeho dosavadní obsah "
             "zůstal zachován. Uvolněte místo na disku nebo zkontrolujte práva ke složce a k souboru; "
             "Kilopix "
             "to zkusí znovu při dalším ukládání.";
}

std::string saveRefusedText(std::string_view reason)
{
    return "Poškozený soubor " + kFile + " se nepodařilo uschovat jako " + kFile + kDamagedSuffix
           + " ani pod dalším volným jménem (" + czechReason(reason)
           + "). Aby se jeho obsah neztratil, Kilopix ho nepřepíše, a naměřená vzdálenost se proto "
             "zatím neukládá. Přejmenujte nebo přesuňte, co se jmenuje "
           + kFile + kDamagedSuffix
           + ", nebo uvolněte místo na disku; Kilopix to zkusí znovu při dalším ukládání.";
}

std::string inPlaceFailedText(std::string_view reason)
{
    return "Soubor " + kFile + " se nepodařilo uložit (" + czechReason(reason)
           + "). Zapisoval se přímo do souboru (má více pevných odkazů, nebo do jeho složky nelze "
             "zapisovat), takže může být zapsaný jen zčásti. Kilopix to zkusí znovu při dalším ukládání; "
             "zkontrolujte místo na disku a práva k souboru.";
}

std::string lockUnavailableText(std::string_view reason)
{
    return "Kilopix nemohl ověřit, zda do souboru " + kFile + " nezapisuje jiná spuštěná kopie ("
           + czechReason(reason)
           + "). Počítá dál, ale dvě kopie spuštěné nad týmž souborem by si navzájem přepisovaly "
             "naměřenou vzdálenost. Zámek se zakládá přímo na souboru "
           + kFile + "; ukončete program, který ho drží, a Kilopix spusťte znovu.";
}

std::string secondInstanceText()
{
    return "Kilopix už v této složce běží. Dvě spuštěné kopie by si navzájem přepisovaly soubor " + kFile
           + ", proto se tato kopie ukončí.";
}

std::string loadNoticeText(const LoadResult& r)
{
    switch (r.health) {
    case FileHealth::Unreadable: return readFailedText(r.error);
    case FileHealth::Damaged: return damagedText(r.firstUnreadValue);
    default: return {};
    }
}

} // namespace kilopix
