#include "uPhase.h"

#include <algorithm>

namespace linkwart {
namespace {

// How far a competing phase is followed forward to see whether it holds.
constexpr int kSchritte = 3;

struct TKandidat {
    std::int64_t StartNs;
    TLesung Lesung;
    std::optional<std::int64_t> Folge;  // the next start a receiver in this phase takes
};

class TSuche {
public:
    // A record that no longer reaches back to `AbNs` is looked at from its
    // start: a frame before that is unknown, not missing.
    TSuche(const TAufnahme& Aufnahme, std::int64_t AbNs, std::int64_t BisNs)
        : A(Aufnahme), Ab(std::max(AbNs, Aufnahme.AnfangNs())), Bis(BisNs) {
        Sammle();
    }

    std::optional<std::vector<TLesung>> FindePaar() const;

    std::optional<std::vector<TLesung>> Finde() const;

private:
    void Sammle();
    const TKandidat* Bei(std::int64_t StartNs) const;
    std::vector<TKandidat>::const_iterator Ab_(std::int64_t StartNs) const;
    const TKandidat* Nachfolger(const TKandidat& k, std::int64_t HoechstensNs) const;
    const TKandidat* Vorgaenger(const TKandidat& k, std::int64_t HoechstensNs) const;
    bool Gleich(const TKandidat& a, const TKandidat& b) const;
    bool Paar(const TKandidat& p) const;
    bool Plausibel(const TKandidat& x) const;
    bool Gehalten(const TKandidat& k) const;
    std::optional<std::vector<TLesung>> Ende(std::size_t Bis) const;
    std::vector<TLesung> Kette(const TKandidat& k) const;

    std::int64_t Bits(double n) const { return static_cast<std::int64_t>(n * static_cast<double>(A.Bitzeit)); }

    const TAufnahme& A;
    const std::int64_t Ab;
    const std::int64_t Bis;
    std::vector<TKandidat> K;  // every confirmed start from Ab on whose frame is known, in time order
};

void TSuche::Sammle() {
    for (auto s = A.Startflanke(Ab); s && *s <= Bis; s = A.Startflanke(*s + 1)) {
        TLesung l = A.Lies(*s);
        if (l.Ergebnis != TLesung::Fertig) {
            break;
        }
        const std::optional<std::int64_t> folge = A.Folgestart(l);
        K.push_back({*s, std::move(l), folge});
    }
}

// The first start at or after `StartNs`.
std::vector<TKandidat>::const_iterator TSuche::Ab_(std::int64_t StartNs) const {
    return std::lower_bound(K.begin(), K.end(), StartNs,
                            [](const TKandidat& x, std::int64_t t) { return x.StartNs < t; });
}

const TKandidat* TSuche::Bei(std::int64_t StartNs) const {
    const auto k = Ab_(StartNs);
    return k != K.end() && k->StartNs == StartNs ? &*k : nullptr;
}

// The frame a receiver in k's phase reads next, if it follows within `HoechstensNs`.
const TKandidat* TSuche::Nachfolger(const TKandidat& k, std::int64_t HoechstensNs) const {
    return k.Folge && *k.Folge - k.StartNs <= HoechstensNs ? Bei(*k.Folge) : nullptr;
}

// The earliest start from which a receiver reads k next.
const TKandidat* TSuche::Vorgaenger(const TKandidat& k, std::int64_t HoechstensNs) const {
    for (auto y = Ab_(k.StartNs - HoechstensNs); y != K.end() && y->StartNs < k.StartNs; ++y) {
        if (y->Folge == k.StartNs) {
            return &*y;
        }
    }
    return nullptr;
}

// Both pass, whatever their addresses: stations may take turns frame by frame.
bool TSuche::Gleich(const TKandidat& a, const TKandidat& b) const {
    return a.Lesung.Rahmen.Intakt && b.Lesung.Rahmen.Intakt;
}

// A phase that holds where it can be checked: its frame and the ones after
// it pass with the same addresses, and so does the one before, where the
// record reaches back that far.
bool TSuche::Plausibel(const TKandidat& x) const {
    if (!x.Lesung.Rahmen.Intakt) {
        return false;
    }
    const TKandidat* k = &x;
    for (int i = 0; i < kSchritte; ++i) {
        const TKandidat* n = Nachfolger(*k, Bits(24.5));
        if (!n) {
            break;
        }
        if (!Gleich(x, *n)) {
            return false;
        }
        k = n;
    }
    if (x.StartNs - Bits(24.5) < Ab) {
        return true;  // what came before lies before the record
    }
    const TKandidat* v = Vorgaenger(x, Bits(24.5));
    return v && Gleich(*v, x);
}

bool TSuche::Paar(const TKandidat& p) const {
    const TKandidat* c = Nachfolger(p, Bits(25.5));
    if (!c || !Gleich(p, *c)) {
        return false;
    }
    for (auto x = Ab_(p.StartNs + A.Bitzeit / 2 + 1); x != K.end() && x->StartNs < c->StartNs - A.Bitzeit / 2; ++x) {
        if (Plausibel(*x)) {
            return false;
        }
    }
    return true;
}

// The frames of k's phase since Ab: each the earliest start that leads to the next.
std::vector<TLesung> TSuche::Kette(const TKandidat& k) const {
    std::vector<TLesung> kette{k.Lesung};
    for (const TKandidat* v = Vorgaenger(k, Bits(25.5)); v; v = Vorgaenger(*v, Bits(25.5))) {
        kette.push_back(v->Lesung);
    }
    std::reverse(kette.begin(), kette.end());
    return kette;
}

// A long rest after the starts before `Bis`: the earliest of them whose frame
// holds the last 1 before it is the text's last frame.
std::optional<std::vector<TLesung>> TSuche::Ende(std::size_t Bis) const {
    const std::int64_t ruheAb = Bis < K.size() ? K[Bis].StartNs : A.BekanntBis;
    const auto vor = A.Nach(ruheAb - 1) - 1;
    // Where the recording ends, its rest ends the text however short: nothing follows.
    const std::int64_t ruhe = A.Schluss && Bis == K.size() ? 0 : A.LangeRuhe();
    if (vor <= A.Wechsel.begin() || vor->Pegel || ruheAb - vor->ZeitNs < ruhe) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < Bis; ++i) {
        if (vor->ZeitNs <= K[i].StartNs + Bits(kRahmenBits + 1.25)) {
            return Kette(K[i]);
        }
    }
    return std::nullopt;
}

// A 1 longer than any frame holds (its start bit and 20 ones and more): a
// line held at 1, shown as such from its edge on.
bool TSuche::Gehalten(const TKandidat& k) const {
    const auto nach = A.Nach(k.StartNs);
    const std::int64_t bis = nach == A.Wechsel.end() ? A.BekanntBis : nach->ZeitNs;
    return bis - k.StartNs > Bits(kRahmenBits + 2);
}

std::optional<std::vector<TLesung>> TSuche::Finde() const {
    for (std::size_t i = 0; i < K.size(); ++i) {
        if (Gehalten(K[i])) {
            return Kette(K[i]);
        }
        if (A.NachLangerRuhe(K[i].StartNs) || A.ErsteNachRuhe(K[i].StartNs)) {
            if (i > 0) {
                if (auto ende = Ende(i)) {
                    return ende;
                }
            }
            return std::vector<TLesung>{K[i].Lesung};
        }
        if (Paar(K[i])) {
            return Kette(K[i]);
        }
    }
    return K.empty() ? std::nullopt : Ende(K.size());
}

std::optional<std::vector<TLesung>> TSuche::FindePaar() const {
    for (const TKandidat& k : K) {
        if (Paar(k)) {
            return Kette(k);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<TLesung>> FindePhase(const TAufnahme& Aufnahme, std::int64_t AbNs, TPhasenregel Regel,
                                               std::int64_t BisNs) {
    const TSuche suche(Aufnahme, AbNs, BisNs);
    return Regel == TPhasenregel::NurPaar ? suche.FindePaar() : suche.Finde();
}

}  // namespace linkwart
