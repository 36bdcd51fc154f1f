// The history lines behind the list view: append-only rows, cleared at once.
// Each row keeps the step it records; its text is made from the step once.
#pragma once

#include "ucalcengine.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <utility>

// A piece of a history line as shown, its numbers grouped.
struct THistoryPiece {
    TStepPart Part = spText;
    QString Text;
};
using THistoryPieces = QList<THistoryPiece>;

// The line of a step as the list, the saved file and the printout show it:
// the step's pieces with the regional separators and grouped numbers.
THistoryPieces HistoryPieces(const TCalcStep& step);
QString HistoryText(const THistoryPieces& pieces);

// The rows of a history list, as Limpiar takes them away.
struct THistoryRows {
    QList<TCalcStep> Steps;
    QStringList Lines;
};

class THistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit THistoryModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(FLines.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= FLines.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return Line(index.row());
        return {};
    }

    void Append(const TCalcStep& step) {
        const int row = int(FLines.size());
        beginInsertRows(QModelIndex(), row, row);
        FSteps.append(step);
        FLines.append(HistoryText(HistoryPieces(step)));
        endInsertRows();
    }
    // Lines read back from the kept file, at once. Their texts are made when
    // first wanted: a start with a long kept roll formats only what it shows.
    void AppendSteps(const QList<TCalcStep>& steps) {
        if (steps.isEmpty())
            return;
        const int row = int(FLines.size());
        beginInsertRows(QModelIndex(), row, row + int(steps.size()) - 1);
        FSteps.append(steps);
        FLines.resize(FLines.size() + steps.size());
        endInsertRows();
    }
    // Drops the oldest rows beyond count.
    void KeepNewest(int count) {
        const int extra = int(FLines.size()) - count;
        if (extra <= 0)
            return;
        beginRemoveRows(QModelIndex(), 0, extra - 1);
        FSteps.remove(0, extra);
        FLines.remove(0, extra);
        endRemoveRows();
    }
    void Clear() {
        if (FLines.isEmpty())
            return;
        beginResetModel();
        FSteps.clear();
        FLines.clear();
        endResetModel();
    }
    // All the rows, taken out of the list (Limpiar) and put back (Deshacer).
    THistoryRows Take() {
        beginResetModel();
        THistoryRows rows{std::exchange(FSteps, {}), std::exchange(FLines, {})};
        endResetModel();
        return rows;
    }
    void Restore(THistoryRows rows) {
        beginResetModel();
        FSteps = std::move(rows.Steps);
        FLines = std::move(rows.Lines);
        endResetModel();
    }
    const QString& Line(int row) const {
        QString& line = FLines[row];
        if (line.isNull())
            line = HistoryText(HistoryPieces(FSteps.at(row)));
        return line;
    }
    const QStringList& Lines() const {
        for (int row = 0; row < FLines.size(); ++row)
            Line(row);
        return FLines;
    }
    const TCalcStep& Step(int row) const { return FSteps.at(row); }

private:
    QList<TCalcStep> FSteps;
    // Null for a text not made yet.
    mutable QStringList FLines;
};
