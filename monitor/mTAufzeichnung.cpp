#include "mTAufzeichnung.h"

#include <algorithm>

namespace linkwart {

void TAufzeichnung::Lege(const std::vector<TPegelwechsel>& Neue, const TBeobachtet& Beobachtet) {
    std::lock_guard<std::mutex> sperre(FSperre);
    if (Beobachtet.Verloren > 0) {
        OeffneLuecke(Beobachtet.Verloren);
    }
    for (const TPegelwechsel& w : Neue) {
        Nimm(w);
    }
    FBekanntBis = std::max(FBekanntBis, Beobachtet.BekanntBisNs);
    if (Beobachtet.Fehler != 0) {
        OeffneLuecke(0);  // what came after the line broke was not seen
    }
}

void TAufzeichnung::Luecke(std::uint64_t Verloren) {
    std::lock_guard<std::mutex> sperre(FSperre);
    OeffneLuecke(Verloren);
}

// Before the first entry nothing is known anyway: no gap to mark there.
void TAufzeichnung::OeffneLuecke(std::uint64_t Verloren) {
    if (FWechsel.empty()) {
        return;
    }
    if (!FLueckeOffen) {
        FOffen = {FBekanntBis, FBekanntBis, 0, 0};
        FLueckeOffen = true;
    }
    FOffen.Verloren += Verloren;
    FNeuerAnfang = true;
}

void TAufzeichnung::Nimm(const TPegelwechsel& w) {
    if (!FWechsel.empty() && w.ZeitNs < FWechsel.back().ZeitNs) {
        return;
    }
    if (FLueckeOffen) {
        FOffen.BisNs = std::max(FOffen.VonNs, w.ZeitNs);
        FOffen.AbIndex = FErster + FWechsel.size();
        FLuecken.push_back(FOffen);
        FLueckeOffen = false;
    } else if (!FNeuerAnfang && w.Pegel == FWechsel.back().Pegel) {
        return;
    }
    FWechsel.push_back(w);
    FNeuerAnfang = false;
    FBekanntBis = std::max(FBekanntBis, w.ZeitNs);
}

TStueck TAufzeichnung::Stueck(std::size_t Von, std::size_t Bis, std::int64_t BekanntBis) const {
    TStueck stueck;
    const auto luecke = std::lower_bound(FLuecken.begin(), FLuecken.end(), Von,
                                         [](const TAufzeichnungsluecke& l, std::size_t i) { return l.AbIndex < i; });
    if (Von > 0 && luecke != FLuecken.end() && luecke->AbIndex == Von) {
        stueck.NachLuecke = true;
        stueck.Luecke = *luecke;
    }
    stueck.BekanntBisNs = BekanntBis;
    stueck.Wechsel.assign(FWechsel.begin() + static_cast<std::ptrdiff_t>(Von - FErster),
                          FWechsel.begin() + static_cast<std::ptrdiff_t>(Bis - FErster));
    return stueck;
}

TNeues TAufzeichnung::Seit(std::size_t Ab) const {
    std::lock_guard<std::mutex> sperre(FSperre);
    TNeues neues;
    const std::size_t ende = FErster + FWechsel.size();
    std::size_t von = std::clamp(Ab, FErster, ende);
    for (const TAufzeichnungsluecke& l : FLuecken) {
        if (l.AbIndex > von) {
            neues.Stuecke.push_back(Stueck(von, l.AbIndex, l.VonNs));
            von = l.AbIndex;
        }
    }
    // While a gap is open the line is not known past its start.
    neues.Stuecke.push_back(Stueck(von, ende, FLueckeOffen ? FOffen.VonNs : FBekanntBis));
    neues.Weiter = ende;
    return neues;
}

std::size_t TAufzeichnung::IndexAb(std::int64_t ZeitNs) const {
    const auto it = std::lower_bound(FWechsel.begin(), FWechsel.end(), ZeitNs,
                                     [](const TPegelwechsel& w, std::int64_t t) { return w.ZeitNs < t; });
    return FErster + static_cast<std::size_t>(it - FWechsel.begin());
}

std::vector<TPegelwechsel> TAufzeichnung::Bereich(std::int64_t VonNs, std::int64_t BisNs) const {
    std::lock_guard<std::mutex> sperre(FSperre);
    const std::size_t erster = IndexAb(VonNs);
    const std::size_t von = erster > FErster ? erster - 1 : FErster;
    const std::size_t bis = std::max(von, IndexAb(BisNs));
    return {FWechsel.begin() + static_cast<std::ptrdiff_t>(von - FErster),
            FWechsel.begin() + static_cast<std::ptrdiff_t>(bis - FErster)};
}

std::optional<std::int64_t> TAufzeichnung::OffeneLueckeAb() const {
    std::lock_guard<std::mutex> sperre(FSperre);
    return FLueckeOffen ? std::optional<std::int64_t>(FOffen.VonNs) : std::nullopt;
}

std::vector<TAufzeichnungsluecke> TAufzeichnung::Luecken() const {
    std::lock_guard<std::mutex> sperre(FSperre);
    return FLuecken;
}

void TAufzeichnung::VergissBis(std::size_t Bis) {
    std::lock_guard<std::mutex> sperre(FSperre);
    if (FWechsel.empty()) {
        return;
    }
    // The newest entry stays: the next ones are compared with it.
    const std::size_t weg = std::min(Bis, FErster + FWechsel.size() - 1) - std::min(Bis, FErster);
    FWechsel.erase(FWechsel.begin(), FWechsel.begin() + static_cast<std::ptrdiff_t>(weg));
    FErster += weg;
    const auto alt = std::find_if(FLuecken.begin(), FLuecken.end(),
                                  [this](const TAufzeichnungsluecke& l) { return l.AbIndex >= FErster; });
    FLuecken.erase(FLuecken.begin(), alt);
}

void TAufzeichnung::VergissVor(std::int64_t ZeitNs) {
    std::size_t bis = 0;
    {
        std::lock_guard<std::mutex> sperre(FSperre);
        bis = IndexAb(ZeitNs);
    }
    VergissBis(bis);
}

std::size_t TAufzeichnung::Anzahl() const {
    std::lock_guard<std::mutex> sperre(FSperre);
    return FWechsel.size();
}

std::size_t TAufzeichnung::Bytes() const {
    std::lock_guard<std::mutex> sperre(FSperre);
    return FWechsel.size() * sizeof(TPegelwechsel) + FLuecken.capacity() * sizeof(TAufzeichnungsluecke);
}

std::int64_t TAufzeichnung::AnfangNs() const {
    std::lock_guard<std::mutex> sperre(FSperre);
    return FWechsel.empty() ? 0 : FWechsel.front().ZeitNs;
}

std::int64_t TAufzeichnung::BekanntBisNs() const {
    std::lock_guard<std::mutex> sperre(FSperre);
    return FBekanntBis;
}

std::vector<TDekodierterRahmen> DekodiereAufzeichnung(const TAufzeichnung& Aufzeichnung, std::int64_t BitzeitNs) {
    TDekoder dekoder(BitzeitNs);
    std::vector<TDekodierterRahmen> rahmen;
    for (const TStueck& stueck : Aufzeichnung.Seit(0).Stuecke) {
        if (stueck.NachLuecke) {
            dekoder.Luecke();
        }
        std::vector<TDekodierterRahmen> neue = dekoder.Fuettere(stueck.Wechsel, stueck.BekanntBisNs);
        std::move(neue.begin(), neue.end(), std::back_inserter(rahmen));
    }
    return rahmen;
}

}  // namespace linkwart
