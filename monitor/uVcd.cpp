/*
 * Writes a recording as a text dump, to a stream or to a named file. The header goes first, then
 * the stretches between gaps in order: a gap puts an x before the levels that follow it, and a
 * last time stamp without a value marks the end. One small writer holds the state between values,
 * namely the last stamp and whether a value was written yet. The file variant opens through
 * OeffneZumSchreiben, writes, and closes before it judges success.
 */
#include "uVcd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <istream>
#include <ostream>

#include "LinkwartVersion.h"
#include "Meldungen.h"
#include "uVcdBaud.h"

namespace linkwart {
namespace {

constexpr char kKennung = '!';

void SchreibeKopf(std::ostream& Ziel, TZeiteinheit Einheit, const std::string& Leitung, std::int32_t Baud) {
    Ziel << "$version Linkwart 3 Leitungsmonitor " LINKWART_VERSION " $end\n";
    // A `$` in the name could form an `$end` that closes the comment early, so such a name is left
    // out.
    if (!Leitung.empty() && Leitung.find('$') == std::string::npos) {
        Ziel << "$comment Leitung " << Leitung << " $end\n";
    }
    if (Baud > 0) {
        Ziel << BaudKommentar(Baud);
    }
    Ziel << "$timescale " << (Einheit == TZeiteinheit::Nanosekunde ? "1 ns" : "1 us") << " $end\n"
         << "$scope module linkwart $end\n"
         << "$var wire 1 " << kKennung << " leitung $end\n"
         << "$upscope $end\n"
         << "$enddefinitions $end\n";
}

// Writes value changes under time stamps, one stamp per distinct time.
class TVcdSchreiber {
public:
    TVcdSchreiber(std::ostream& Ziel, std::int64_t NullpunktNs, TZeiteinheit Einheit)
        : FZiel(Ziel), FNullpunkt(NullpunktNs), FTeiler(Einheit == TZeiteinheit::Nanosekunde ? 1 : 1000) {}

    // The first value is the level the recording starts with.
    void Wert(std::int64_t ZeitNs, char Wert) {
        Stempel(ZeitNs);
        const bool anfang = FErster;
        FErster = false;
        FZiel << (anfang ? "$dumpvars\n" : "") << Wert << kKennung << '\n' << (anfang ? "$end\n" : "");
    }
    void Stempel(std::int64_t ZeitNs) {
        // Integer division drops the remainder: in microseconds, 1,200 ns and 1,900 ns after the
        // zero both become 1 and share one `#1`. Times before the zero count as 0.
        const std::int64_t zeit = std::max<std::int64_t>(0, (ZeitNs - FNullpunkt) / FTeiler);
        if (zeit != FLetzte) {
            FZiel << '#' << zeit << '\n';
            FLetzte = zeit;
        }
    }

private:
    std::ostream& FZiel;
    std::int64_t FNullpunkt, FTeiler;
    // No time is negative after the clamp in Stempel, so -1 makes even time 0 get its stamp.
    std::int64_t FLetzte = -1;
    bool FErster = true;
};

}  // namespace

void SchreibeVcd(std::ostream& Ziel, const TAufzeichnung& Aufzeichnung, TZeiteinheit Einheit,
                 const std::string& Leitung, std::int32_t Baud) {
    SchreibeKopf(Ziel, Einheit, Leitung, Baud);
    const TNeues alles = Aufzeichnung.Seit(0);
    const std::int64_t nullpunkt = Aufzeichnung.AnfangNs();
    TVcdSchreiber schreiber(Ziel, nullpunkt, Einheit);
    for (const TStueck& stueck : alles.Stuecke) {
        if (stueck.NachLuecke) {
            // The smaller time keeps the x from being stamped later than the level that ends the
            // gap.
            schreiber.Wert(std::min(stueck.Luecke.VonNs, stueck.Wechsel.front().ZeitNs), 'x');
        }
        for (const TPegelwechsel& w : stueck.Wechsel) {
            schreiber.Wert(w.ZeitNs, w.Pegel ? '1' : '0');
        }
    }
    if (const std::optional<std::int64_t> offen = Aufzeichnung.OffeneLueckeAb(); offen && Aufzeichnung.Anzahl() > 0) {
        schreiber.Wert(*offen, 'x');  // nothing after it was seen
    }
    if (Aufzeichnung.Anzahl() > 0) {
        schreiber.Stempel(std::max(Aufzeichnung.BekanntBisNs(), nullpunkt));  // where the recording ends
    }
}

std::string OeffneZumSchreiben(const std::string& Pfad, std::ofstream& Datei) {
    int fehler = 0;
    int fifo = -1;
    struct stat info {};
    if (stat(Pfad.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        // Held open while the stream opens, so a reader found here is still there.
        fifo = open(Pfad.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        fehler = fifo < 0 ? errno : 0;
    }
    // After a failed FIFO probe the stream must not be opened, since that open would wait for a
    // reader.
    if (fehler == 0) {
        Datei.open(Pfad, std::ios::binary | std::ios::trunc);
        fehler = Datei ? 0 : errno;
    }
    if (fifo >= 0) {
        close(fifo);
    }
    if (fehler == 0) {
        return "";
    }
    return "Die Datei „" + Zitat(Pfad) + "“ lässt sich nicht schreiben: " + DateiUrsache(fehler) +
           " (Fehler: " + std::to_string(fehler) + ").";
}

std::string SchreibeVcdDatei(const std::string& Pfad, const TAufzeichnung& Aufzeichnung, TZeiteinheit Einheit,
                             const std::string& Leitung, std::int32_t Baud) {
    std::ofstream datei;
    if (std::string fehler = OeffneZumSchreiben(Pfad, datei); !fehler.empty()) {
        return fehler;
    }
    SchreibeVcd(datei, Aufzeichnung, Einheit, Leitung, Baud);
    // Buffered output may reach the file only here, so a full disk can show up first in close();
    // the check has to follow it.
    datei.close();
    if (!datei) {
        const int fehler = errno;
        return "Die Datei „" + Zitat(Pfad) + "“ lässt sich nicht schreiben: " + DateiUrsache(fehler) +
               " (Fehler: " + std::to_string(fehler) + ").";
    }
    return "";
}

}  // namespace linkwart
