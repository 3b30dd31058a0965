#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <istream>
#include <limits>
#include <optional>

#include "Meldungen.h"
#include "uVcd.h"

namespace linkwart {
namespace {

// Nanoseconds per file time unit as a fraction.
struct TMassstab {
    std::int64_t Mal = 1, Durch = 1;
};

std::string Kleingeschrieben(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "1ns", "10 us", "100ps": the number 1, 10 or 100 and a unit from s to fs.
std::optional<TMassstab> Zeitskala(const std::string& Text) {
    const std::size_t ende = Text.find_first_not_of("0123456789");
    if (ende == 0 || ende == std::string::npos || ende > 3) {
        return std::nullopt;
    }
    const std::int64_t zahl = std::stoll(Text.substr(0, ende));
    const std::string einheit = Kleingeschrieben(Text.substr(ende));
    const std::vector<std::pair<std::string, TMassstab>> einheiten = {
        {"s", {1'000'000'000, 1}}, {"ms", {1'000'000, 1}}, {"us", {1000, 1}}, {"ns", {1, 1}},
        {"ps", {1, 1000}},         {"fs", {1, 1'000'000}}};
    if (zahl != 1 && zahl != 10 && zahl != 100) {
        return std::nullopt;
    }
    for (const auto& [name, massstab] : einheiten) {
        if (name == einheit) {
            return TMassstab{massstab.Mal * zahl, massstab.Durch};
        }
    }
    return std::nullopt;
}

// No word of a recording this program reads is longer; a longer one is not a
// recording, and keeping it would take memory without bound.
constexpr std::size_t kLaengstesWort = 1024;
// A header entry ($var, $timescale) has a handful of words; the rest of a
// longer one ($comment, say) is skipped rather than kept.
constexpr std::size_t kWoerterJeEintrag = 16;
// Entries read are handed on in batches of this many, so that a reader that
// consumes them holds only a batch.
constexpr std::size_t kStapel = 4096;

class TVcdLeser {
public:
    TVcdLeser(std::istream& Quelle, TAblage& Ziel, const std::function<void()>& NachJederGabe)
        : FQuelle(*Quelle.rdbuf()), FZiel(Ziel), FNachJederGabe(NachJederGabe) {}
    std::string Lies();

private:
    bool Wort(std::string& w);
    std::vector<std::string> BisEnde();
    std::string LiesKopf();
    std::string Variable(const std::vector<std::string>& Teile);
    std::string LiesRumpf();
    std::string Zeitstempel(const std::string& w);
    void Wert(char Wert, const std::string& Kennung);
    void Gib();

    std::streambuf& FQuelle;
    TAblage& FZiel;
    const std::function<void()>& FNachJederGabe;
    std::string FZuLang;  // the beginning of a word that was too long
    TMassstab FMassstab;
    std::string FKennung, FName;
    std::int64_t FZeit = 0;  // file units
    std::int64_t FZeitNs = 0;
    std::vector<TPegelwechsel> FNeue;
};

bool TVcdLeser::Wort(std::string& w) {
    w.clear();
    int c = FQuelle.sbumpc();
    while (c != EOF && std::isspace(c)) {
        c = FQuelle.sbumpc();
    }
    for (; c != EOF && !std::isspace(c); c = FQuelle.sbumpc()) {
        if (w.size() == kLaengstesWort) {
            FZuLang = w;
            return false;
        }
        w.push_back(static_cast<char>(c));
    }
    return !w.empty();
}

std::vector<std::string> TVcdLeser::BisEnde() {
    std::vector<std::string> teile;
    std::string w;
    while (Wort(w) && w != "$end") {
        if (teile.size() < kWoerterJeEintrag) {
            teile.push_back(w);
        }
    }
    return teile;
}

std::string TVcdLeser::Variable(const std::vector<std::string>& Teile) {
    if (Teile.size() < 4) {
        return "Unvollständige Signalangabe ($var).";
    }
    const bool besser =
        FKennung.empty() || (Kleingeschrieben(FName) != "leitung" && Kleingeschrieben(Teile[3]) == "leitung");
    if (Teile[1] == "1" && besser) {
        FKennung = Teile[2];
        FName = Teile[3];
    }
    return "";
}

std::string TVcdLeser::LiesKopf() {
    std::string w;
    while (Wort(w)) {
        if (w.empty() || w[0] != '$') {
            return "Die Datei ist kein Value Change Dump: „" + Zitat(w) + "“ steht im Kopf.";
        }
        const std::vector<std::string> teile = BisEnde();
        if (w == "$enddefinitions") {
            return FKennung.empty() ? "Die Datei enthält kein 1-Bit-Signal." : "";
        }
        std::string fehler;
        if (w == "$timescale") {
            std::string text;
            for (const std::string& t : teile) text += t;
            const std::optional<TMassstab> massstab = Zeitskala(text);
            fehler = massstab ? "" : "Unbekannte Zeitskala „" + Zitat(text) + "“.";
            FMassstab = massstab.value_or(TMassstab{});
        } else if (w == "$var") {
            fehler = Variable(teile);
        }
        if (!fehler.empty()) {
            return fehler;
        }
    }
    return "Die Datei endet vor $enddefinitions.";
}

std::string TVcdLeser::Zeitstempel(const std::string& w) {
    const std::string zahl = w.substr(1);
    if (zahl.empty() || zahl.size() > 18 || zahl.find_first_not_of("0123456789") != std::string::npos) {
        return "Ungültige Zeitmarke „" + Zitat(w) + "“.";
    }
    const std::int64_t zeit = std::stoll(zahl);
    if (zeit < FZeit) {
        return "Die Zeit läuft rückwärts: „" + Zitat(w) + "“.";
    }
    const __int128 ns = static_cast<__int128>(zeit) * FMassstab.Mal / FMassstab.Durch;
    if (ns > std::numeric_limits<std::int64_t>::max() / 4) {
        return "Die Zeitmarke „" + Zitat(w) + "“ ist zu groß.";
    }
    if (FNeue.size() >= kStapel) {
        Gib();  // everything up to the time before this one is in
    }
    FZeit = zeit;
    FZeitNs = static_cast<std::int64_t>(ns);
    return "";
}

// Hands what was read so far to the recording, known up to the current time.
void TVcdLeser::Gib() {
    ChangeRecord bis;
    bis.knownUpToNs = FZeitNs;
    FZiel.Lege(FNeue, bis);
    FNeue.clear();
    if (FNachJederGabe) {
        FNachJederGabe();
    }
}

void TVcdLeser::Wert(char Wert, const std::string& Kennung) {
    if (Kennung != FKennung) {
        return;
    }
    if (Wert == '0' || Wert == '1') {
        // Changes at one moment are pulses of no length: the last level
        // there is what the line had, and a million of them take one entry.
        const bool pegel = Wert == '1';
        if (!FNeue.empty() && FNeue.back().ZeitNs == FZeitNs) {
            FNeue.back().Pegel = pegel;
            if (FNeue.size() >= 2 && FNeue[FNeue.size() - 2].Pegel == pegel) {
                FNeue.pop_back();  // back where it was before that moment
            }
        } else {
            FNeue.push_back({FZeitNs, pegel});
        }
    } else {
        Gib();
        FZiel.Luecke(0);
    }
}

std::string TVcdLeser::LiesRumpf() {
    std::string w, kennung;
    while (Wort(w)) {
        const char art = static_cast<char>(std::tolower(static_cast<unsigned char>(w[0])));
        std::string fehler;
        if (art == '#') {
            fehler = Zeitstempel(w);
        } else if (w == "$comment") {
            BisEnde();
        } else if (art == '$') {
            // $dumpvars, $dumpall, $dumpon, $dumpoff and their $end: values follow as usual
        } else if (std::string("01xz").find(art) != std::string::npos) {
            Wert(art, w.substr(1));
        } else if ((art == 'b' || art == 'r') && Wort(kennung)) {
            if (art == 'b') {  // a vector: its last bit; real values are no line level
                Wert(static_cast<char>(std::tolower(static_cast<unsigned char>(w.back()))), kennung);
            }
        } else {
            fehler = "Unbekannter Eintrag „" + Zitat(w) + "“.";
        }
        if (!fehler.empty()) {
            return fehler;
        }
    }
    Gib();
    return "";
}

std::string TVcdLeser::Lies() {
    std::string fehler = LiesKopf();
    if (fehler.empty()) {
        fehler = LiesRumpf();
    }
    if (!FZuLang.empty()) {
        return "Ein Wort ist länger als " + std::to_string(kLaengstesWort) + " Zeichen: „" + Zitat(FZuLang) + "“.";
    }
    return fehler;
}

// Without O_NONBLOCK, opening a FIFO waits for a writer that may never come;
// once open, it is read as any stream (a FIFO nobody writes ends at once).
int OeffneOhneWarten(const std::string& Pfad) {
    const int fd = open(Pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -errno;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return -EISDIR;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Reads a descriptor in blocks; while it waits for data (a FIFO whose writer
// is silent) it looks every tenth of a second whether to stop, and then ends
// as the file would.
class TDateiPuffer : public std::streambuf {
public:
    TDateiPuffer(int fd, const std::atomic<bool>* abbruch) : FFd(fd), FAbbruch(abbruch) {
        if (abbruch != nullptr) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    ~TDateiPuffer() override { close(FFd); }
    TDateiPuffer(const TDateiPuffer&) = delete;
    TDateiPuffer& operator=(const TDateiPuffer&) = delete;

protected:
    int_type underflow() override {
        if (FAbbruch != nullptr && *FAbbruch) {
            return traits_type::eof();
        }
        for (;;) {
            const ssize_t n = read(FFd, FBlock, sizeof FBlock);
            if (n > 0) {
                setg(FBlock, FBlock, FBlock + n);
                return traits_type::to_int_type(FBlock[0]);
            }
            if (n == 0 || (errno != EINTR && !Warte())) {
                return traits_type::eof();
            }
        }
    }

private:
    // A FIFO read without blocking: wait for its writer a tenth of a second at a time.
    bool Warte() {
        if (errno != EAGAIN || FAbbruch == nullptr || *FAbbruch) {
            return false;
        }
        pollfd bereit{FFd, POLLIN, 0};
        poll(&bereit, 1, 100);
        return !*FAbbruch;
    }

    int FFd;
    const std::atomic<bool>* FAbbruch;
    char FBlock[1 << 16];
};

}  // namespace

std::string LiesVcd(std::istream& Quelle, TAblage& Ziel, const std::function<void()>& NachJederGabe) {
    return TVcdLeser(Quelle, Ziel, NachJederGabe).Lies();
}

std::string LiesVcdDatei(const std::string& Pfad, TAblage& Ziel, const std::function<void()>& NachJederGabe) {
    return LiesVcdDatei(Pfad, Ziel, [&NachJederGabe](TFortschritt) {
        if (NachJederGabe) {
            NachJederGabe();
        }
    });
}

std::string LiesVcdDatei(const std::string& Pfad, TAblage& Ziel, const std::function<void(TFortschritt)>& NachJederGabe,
                         const std::atomic<bool>* Abbruch) {
    const int fd = OeffneOhneWarten(Pfad);
    if (fd < 0) {
        return "Die Datei „" + Zitat(Pfad) + "“ lässt sich nicht lesen: " + DateiUrsache(-fd) +
               " (Fehler: " + std::to_string(-fd) + ").";
    }
    struct stat info {};
    TFortschritt fortschritt;
    fortschritt.Groesse = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
    TDateiPuffer puffer(fd, Abbruch);
    std::istream datei(&puffer);
    // The descriptor's offset runs a buffer ahead of the reader: near enough to show.
    const std::string fehler = LiesVcd(datei, Ziel, [&] {
        fortschritt.Gelesen = std::max<std::int64_t>(0, lseek(fd, 0, SEEK_CUR));
        NachJederGabe(fortschritt);
    });
    return fehler.empty() ? "" : "„" + Zitat(Pfad) + "“: " + fehler;
}

}  // namespace linkwart
