#pragma once

#include <QAbstractTableModel>

#include "MonitorDaten.h"

namespace linkwart {

// The frame table: one row per decoded frame, oldest first. Every cell is a
// plain string; bytes from the line never reach a view as markup.
class TRahmenModell : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Spalte { Zeit, Ziel, Quelle, Zeichen, Pruefsumme, Zustand, Spaltenzahl };

    explicit TRahmenModell(const TMonitorDaten& daten, QObject* parent = nullptr);

    // The data's frames grew by their newest ones.
    void Angehaengt();
    // The data's frames were replaced (new bit time, new recording).
    void Erneuert();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString Text(const TDekodierterRahmen& rahmen, int spalte) const;

    const TMonitorDaten& FDaten;
    int FZeilen = 0;
};

// "2", or "15 (alle)" for the address every station takes.
QString Adresse(std::uint8_t adresse);
// "intakt", or "beschädigt: <why>".
QString Zustand(const TDekodierterRahmen& rahmen);
// One line about a frame for tooltips: time, character, addresses, check value and state.
QString Beschreibung(const TDekodierterRahmen& rahmen, std::int64_t nullpunktNs);
// Milliseconds from time zero with microsecond digits, as the table shows them.
QString Millisekunden(std::int64_t ns);

}  // namespace linkwart
