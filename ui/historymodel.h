// The history lines behind the list view: append-only rows, cleared at once.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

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
            return FLines.at(index.row());
        return {};
    }

    void Append(const QString& line) {
        const int row = int(FLines.size());
        beginInsertRows(QModelIndex(), row, row);
        FLines.append(line);
        endInsertRows();
    }
    void Clear() {
        if (FLines.isEmpty())
            return;
        beginResetModel();
        FLines.clear();
        endResetModel();
    }
    const QStringList& Lines() const { return FLines; }

private:
    QStringList FLines;
};
