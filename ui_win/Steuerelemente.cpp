/*
 * Holds the constant table from which the window's controls are laid out: one row per control with
 * its identifier, kind, UTF-8 text, rectangle at 96 dpi and resize rule. The three group frames
 * are fixed first, and In() turns places inside a frame into client coordinates while the table is
 * initialised. Users walk the rows with the count defined at the end.
 */
#include "Steuerelemente.h"

namespace linkwart::win {
namespace {

using W = TWaagrecht;
using S = TSenkrecht;

// The areas' controls sit at the area's place plus their own.
constexpr TRechteck In(TRechteck bereich, int x, int y, int breite, int hoehe) {
    // Only the position is shifted; the size passes through unclipped. For bStop, (16, 88) in
    // kSender at (8, 100) gives (24, 188).
    return {bereich.X + x, bereich.Y + y, breite, hoehe};
}
// Moving a frame carries along the rows built with In(), but eZAdr holds client coordinates
// directly and must be moved by hand.
constexpr TRechteck kEinstellungen{8, 8, 665, 85};
constexpr TRechteck kSender{8, 100, 665, 129};
constexpr TRechteck kEmpfaenger{8, 236, 665, 129};

}  // namespace

// Row order differs from the numbering of TId, so a row can't be found by subtracting 101 from its
// identifier: gbSend is 112 but stands at index 1.
const TSteuerelement kSteuerelemente[] = {
    {gbSettings, TArt::Gruppe, "Einstellungen", kEinstellungen, {W::Breiter, S::Fest}},
    {gbSend, TArt::Gruppe, "Sender", kSender, {W::Breiter, S::ObenHoeher}},
    {gbEmpf, TArt::Gruppe, "Empfaenger", kEmpfaenger, {W::Breiter, S::UntenBereich}},
    {lBaud, TArt::Beschriftung, "Baud", In(kEinstellungen, 15, 27, 28, 14), {W::Fest, S::Fest}},
    {lEAdr, TArt::Beschriftung, "eigene Adresse", In(kEinstellungen, 420, 28, 77, 14), {W::Links, S::Fest}},
    {lZAdr, TArt::Beschriftung, "Ziel-Adresse", In(kEinstellungen, 543, 28, 63, 14), {W::Links, S::Fest}},
    {lAktiv, TArt::Beschriftung, "", In(kSender, 18, 61, 72, 19), {W::Fest, S::Fest}},
    {lStatus, TArt::Beschriftung, "", {8, 370, 665, 16}, {W::Breiter, S::Boden}},
    {lBitzeit, TArt::Beschriftung, "", In(kEinstellungen, 184, 56, 228, 14), {W::Fest, S::Fest}},
    // The order Tab goes in.
    {mEmpf, TArt::Lesememo, "", In(kEmpfaenger, 104, 24, 545, 89), {W::Breiter, S::UntenHoeher}},
    {bLoesche, TArt::Knopf, "loesche Text", In(kEmpfaenger, 16, 24, 75, 25), {W::Fest, S::Fest}},
    {bSpeichern, TArt::Knopf, "speichern…", In(kEmpfaenger, 16, 56, 75, 24), {W::Fest, S::Fest}},
    {bSende, TArt::Knopf, "sende Text", In(kSender, 16, 24, 75, 25), {W::Fest, S::Fest}},
    {mSend,
     TArt::Memo,
     "We arrived here at nine o'clock this morning. All well. Thank \nGod, the cable is laid, and is in perfect "
     "working order.\n",
     In(kSender, 104, 24, 545, 89),
     {W::Breiter, S::ObenHoeher}},
    {bStop, TArt::Knopf, "breche ab", In(kSender, 16, 88, 75, 25), {W::Fest, S::Fest}},
    {rbCom1, TArt::Auswahl, "Com1", In(kEinstellungen, 116, 24, 49, 17), {W::Fest, S::Fest}},
    {rbCom2, TArt::Auswahl, "Com2", In(kEinstellungen, 168, 24, 57, 17), {W::Fest, S::Fest}},
    {cbGeraet, TArt::Eingabeliste, "", In(kEinstellungen, 232, 24, 180, 21), {W::Schmaler, S::Fest}},
    {cbVermeiden,
     TArt::Kontrollkaestchen,
     "Kollisionen vermeiden",
     In(kEinstellungen, 15, 54, 160, 17),
     {W::Fest, S::Fest}},
    {eEAdr, TArt::Zeile, "3", In(kEinstellungen, 501, 24, 25, 21), {W::Links, S::Fest}},
    {cbBaud, TArt::Eingabeliste, "100", In(kEinstellungen, 48, 24, 49, 21), {W::Fest, S::Fest}},
    {eZAdr, TArt::Zeile, "3", {624, 32, 25, 21}, {W::Links, S::Fest}},
};

// The header declares the array without a bound, so sizeof works only here, after the initialiser;
// added rows are counted automatically.
const std::size_t kAnzahlSteuerelemente = sizeof(kSteuerelemente) / sizeof(kSteuerelemente[0]);

}  // namespace linkwart::win
