/*
 * Serves decoded frames to table views as formatted text, along with the text helpers for a single
 * frame. Cells are built on request from the TMonitorDaten the model refers to, which must outlive
 * it; the model itself keeps only the number of rows it has announced. After the frames change,
 * Angehaengt or Erneuert must be called, or the views stay at the old row count.
 */
#include "RahmenModell.h"

#include <QLocale>
#include <algorithm>
#include <climits>

#include "Feldfarben.h"
#include "ZeichenText.h"

namespace linkwart {

QString Adresse(std::uint8_t adresse) {
    if (adresse == kAlleStationen) {
        return QStringLiteral("%1 (alle)").arg(adresse);
    }
    return QString::number(adresse);
}

QString Zustand(const TDekodierterRahmen& rahmen) {
    if (rahmen.Intakt) {
        return QStringLiteral("intakt");
    }
    // Tested before the general case, so that a frame broken off is not shown as damaged with a
    // reason.
    if (rahmen.Grund == kGrundAbgebrochen) {
        return QStringLiteral("abgebrochen");
    }
    return QStringLiteral("beschädigt: ") + QString::fromStdString(rahmen.Grund);
}

QString Millisekunden(std::int64_t ns) {
    // Fixed to German whatever the system uses, so the decimal sign is a comma: 1234567890 ns
    // gives "1234,568".
    QLocale deutsch(QLocale::German, QLocale::Germany);
    deutsch.setNumberOptions(QLocale::OmitGroupSeparator);
    return deutsch.toString(static_cast<double>(ns) / 1e6, 'f', 3);
}

QString Beschreibung(const TDekodierterRahmen& rahmen, std::int64_t nullpunktNs) {
    // One arg() call with all the texts fills the places in a single pass; chained calls would
    // also replace a "%1" brought in by an earlier text.
    return QStringLiteral("%1 ms   Zeichen %2   Ziel %3   Quelle %4   Prüfsumme %5   %6")
        .arg(Millisekunden(rahmen.StartNs - nullpunktNs), ZeichenUndHex(rahmen.Felder.Zeichen),
             Adresse(rahmen.Felder.ZAdr), Adresse(rahmen.Felder.QAdr), QString::number(rahmen.Felder.Pruefsumme),
             Zustand(rahmen));
}

TRahmenModell::TRahmenModell(const TMonitorDaten& daten, QObject* parent)
    : QAbstractTableModel(parent), FDaten(daten) {}

// FZeilen is what the views were told, while the data has already grown: with 5 rows known and 8
// frames there, rows 5 to 7 are announced. A smaller count is ignored, as shrinking needs
// Erneuert.
void TRahmenModell::Angehaengt() {
    const int jetzt = static_cast<int>(std::min<std::size_t>(FDaten.Rahmen().size(), INT_MAX));
    if (jetzt <= FZeilen) {
        return;
    }
    beginInsertRows({}, FZeilen, jetzt - 1);
    FZeilen = jetzt;
    endInsertRows();
}

// Must follow a replacement before a view asks for a cell, because data() checks the row against
// FZeilen and not against the frames.
void TRahmenModell::Erneuert() {
    beginResetModel();
    FZeilen = static_cast<int>(std::min<std::size_t>(FDaten.Rahmen().size(), INT_MAX));
    endResetModel();
}

int TRahmenModell::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FZeilen; }

int TRahmenModell::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Spaltenzahl; }

QVariant TRahmenModell::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FZeilen) {
        return {};
    }
    const TDekodierterRahmen& rahmen = FDaten.Rahmen()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return Text(rahmen, index.column());
        case Qt::ForegroundRole:
            return rahmen.Intakt ? QVariant() : QVariant(kSchadenRot);
        case Qt::TextAlignmentRole:
            return index.column() == Zeit ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        default:
            return {};
    }
}

QString TRahmenModell::Text(const TDekodierterRahmen& rahmen, int spalte) const {
    switch (spalte) {
        case Zeit:
            return Millisekunden(rahmen.StartNs - FDaten.NullpunktNs());
        case Ziel:
            return Adresse(rahmen.Felder.ZAdr);
        case Quelle:
            return Adresse(rahmen.Felder.QAdr);
        case Zeichen:
            return ZeichenUndHex(rahmen.Felder.Zeichen);
        case Pruefsumme:
            return QString::number(rahmen.Felder.Pruefsumme);
        case Zustand:
            // Qualified, because the enumerator of the same name hides the function inside this
            // class.
            return linkwart::Zustand(rahmen);
        default:
            return {};
    }
}

QVariant TRahmenModell::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // In the order of the enum Spalte, whose values index this table.
    static const char* const kKoepfe[Spaltenzahl] = {"Zeit (ms)", "Ziel", "Quelle", "Zeichen", "Prüfsumme", "Zustand"};
    return section >= 0 && section < Spaltenzahl ? QString::fromUtf8(kKoepfe[section]) : QString();
}

}  // namespace linkwart
