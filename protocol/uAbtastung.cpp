#include "uAbtastung.h"

#include <algorithm>

namespace linkwart {
namespace {

// An edge moves the receiver's phase towards it by at most this much, as the
// resynchronisation jump width of a field bus does: a few percent of rate
// difference and a sender's jitter are pulled back, while one odd edge cannot
// pull the phase half a bit away.
std::int64_t Sprungweite(std::int64_t Bitzeit) { return Bitzeit * 3 / 8; }

// A level that lasts less than this is a glitch: its edges move no phase.
std::int64_t Stoerbreite(std::int64_t Bitzeit) { return Bitzeit / 4; }

}  // namespace

TAbtaster::TAbtaster(const TPegelwechsel* Start, const TPegelwechsel* Ende, std::int64_t Bitzeit)
    : Naechste_(Start + 1), Ende_(Ende), Bitzeit_(Bitzeit), Grenze_(Start->ZeitNs) {}

TAbtaster::TAbtaster(const TPegelwechsel* Naechste, const TPegelwechsel* Ende, std::int64_t Bitzeit,
                     std::int64_t StartNs)
    : Naechste_(Naechste), Ende_(Ende), Bitzeit_(Bitzeit), Grenze_(StartNs) {}

std::int64_t TAbtaster::Abtaste() {
    Grenze_ += Bitzeit_;
    bool gefangen = false;
    int wechsel = 0;
    std::int64_t moment = Grenze_ + Bitzeit_ / 2;
    for (; Naechste_ != Ende_ && Naechste_->ZeitNs <= moment; ++Naechste_) {
        ImRaster_ = ImRaster_ && ++wechsel == 1 && !IstStoerung(Naechste_);
        if (!gefangen && !IstStoerung(Naechste_)) {
            Grenze_ += std::clamp(Naechste_->ZeitNs - Grenze_, -Sprungweite(Bitzeit_), Sprungweite(Bitzeit_));
            moment = Grenze_ + Bitzeit_ / 2;
            gefangen = true;
        }
    }
    return moment;
}

bool TAbtaster::IstStoerung(const TPegelwechsel* w) const {
    return w + 1 != Ende_ && (w + 1)->ZeitNs - w->ZeitNs < Stoerbreite(Bitzeit_);
}

// The decoder takes the first rising entry at a moment as the start; the
// stretch's first entry is a starting level, never a start. A line held at
// 1 starts frames without an edge of their own.
std::vector<std::int64_t> Abtastmomente(const TPegelwechsel* Anfang, const TPegelwechsel* Ende, std::int64_t StartNs,
                                        std::int64_t BitzeitNs) {
    if (Anfang == Ende || BitzeitNs <= 0) {
        return {};
    }
    const TPegelwechsel* start =
        std::partition_point(Anfang + 1, Ende, [StartNs](const TPegelwechsel& w) { return w.ZeitNs < StartNs; });
    while (start != Ende && start->ZeitNs == StartNs && !start->Pegel) {
        ++start;
    }
    const bool flanke = start != Ende && start->ZeitNs == StartNs;
    if (!flanke && !(start - 1)->Pegel) {
        return {};  // neither a start edge nor a line held at 1 there
    }
    TAbtaster abtaster = flanke ? TAbtaster(start, Ende, BitzeitNs) : TAbtaster(start, Ende, BitzeitNs, StartNs);
    std::vector<std::int64_t> momente(kAbtastungen);
    std::generate(momente.begin(), momente.end(), [&] { return abtaster.Abtaste(); });
    return momente;
}

std::vector<std::int64_t> Abtastmomente(const std::vector<TPegelwechsel>& Wechsel, std::int64_t StartNs,
                                        std::int64_t BitzeitNs) {
    return Abtastmomente(Wechsel.data(), Wechsel.data() + Wechsel.size(), StartNs, BitzeitNs);
}

std::int64_t RahmenEnde(std::int64_t LetzteAbtastungNs, std::int64_t BitzeitNs) {
    return LetzteAbtastungNs + BitzeitNs / 2;
}

std::vector<TFeldbereich> Feldbereiche(std::int64_t StartNs, const std::vector<std::int64_t>& Abtastungen,
                                       std::int64_t BitzeitNs) {
    if (Abtastungen.size() != static_cast<std::size_t>(kAbtastungen)) {
        return {};
    }
    const auto grenze = [&](int k) {  // where frame bit k (1-based) began; 24 is the end
        return k <= kAbtastungen ? Abtastungen[k - 1] - BitzeitNs / 2 : RahmenEnde(Abtastungen.back(), BitzeitNs);
    };
    return {{TFeld::Start, StartNs, grenze(1)},          {TFeld::Ziel, grenze(1), grenze(5)},
            {TFeld::Quelle, grenze(5), grenze(9)},       {TFeld::Zeichen, grenze(9), grenze(17)},
            {TFeld::Pruefsumme, grenze(17), grenze(21)}, {TFeld::Pause, grenze(21), grenze(24)}};
}

}  // namespace linkwart
