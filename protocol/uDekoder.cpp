#include "uDekoder.h"

namespace linkwart {

struct TDekoder::TZustand {
    std::int64_t BitzeitNs;
};

TDekoder::TDekoder(std::int64_t BitzeitNs) : Zustand(std::make_unique<TZustand>(TZustand{BitzeitNs})) {}
TDekoder::~TDekoder() = default;

std::vector<TDekodierterRahmen> TDekoder::Fuettere(const std::vector<TPegelwechsel>&, std::int64_t) { return {}; }
void TDekoder::Luecke() {}
std::int64_t TDekoder::BitzeitNs() const { return Zustand->BitzeitNs; }

std::vector<TDekodierterRahmen> DekodiereRahmen(const std::vector<TPegelwechsel>&, std::int64_t) { return {}; }
std::vector<TDekodierterRahmen> DekodiereRahmen(const std::vector<TPegelwechsel>&, std::int64_t, std::int64_t) {
    return {};
}

}  // namespace linkwart
