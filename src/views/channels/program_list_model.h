#pragma once
// The rows of the catch-up list over a channel's whole guide: a day header
// before the first programme of each day ("yyyy-MM-dd", local), then the
// programmes. The list lays its rows out by arithmetic, so every row has one
// height; a day header, taller than a programme line, takes two rows.
// Building the rows reads each programme's start once and converts a time
// to a local date only when a new day begins: a guide of 60 000 programmes
// opens within a frame.

#include "records/channel_model.h"

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

namespace channels {

class ProgramListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ProgramIndexRole = Qt::UserRole + 1, // int: index into the channel's guide
        HeaderPartRole,                      // int: 0 a programme, 1 or 2 a header's halves
        CurrentRole,                         // bool: the programme on air
    };

    explicit ProgramListModel(ChannelPtr channel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The programme of a row (also of a header's rows: the one it heads);
    // null outside the rows.
    const ProgramModel* program(int row) const;
    int headerPart(int row) const;
    // The row of the programme at index i of the guide; -1 when it has none.
    int rowOfProgram(int i) const;
    // The programme on air, as an index into the guide; -1 when none.
    int currentProgram() const { return current_; }
    // The day headers' texts, in order.
    QStringList dayHeaders() const;

private:
    struct Row {
        int program;
        int headerPart;
        bool current; // its id is the on-air programme's
    };
    ChannelPtr channel_;
    std::vector<Row> rows_;
    std::vector<int> rowOfProgram_;
    int current_ = -1;
};

} // namespace channels
