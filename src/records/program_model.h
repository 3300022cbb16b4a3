#pragma once
// One programme of a channel's guide. The title stays Base64 as the panel
// sends it; screens decode it where they show it.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>

struct ProgramModel {
    QString id;
    QString title;
    QString startTimestamp; // decimal seconds since 1970
    QString stopTimestamp;
    bool hasArchive = false;

    ProgramModel() = default;
    ProgramModel(QString id_, QString title_, QString start, QString stop, bool archive)
        : id(std::move(id_)), title(std::move(title_)), startTimestamp(std::move(start)),
          stopTimestamp(std::move(stop)), hasArchive(archive) {}

    static std::shared_ptr<ProgramModel> fromJson(const boost::json::object& json);
};

using ProgramPtr = std::shared_ptr<ProgramModel>;
using ProgramList = QList<ProgramPtr>;
