// fromJson of the six catalogue records. Note the per-record defaults: a
// channel's missing extension is "ts", an episode's "mp4", a movie's "";
// a movie's missing or empty added time is "0", the others stay "".

#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_model.h"
#include "records/episod_model.h"
#include "records/json_text.h"
#include "records/program_model.h"
#include "records/season_model.h"

using namespace JsonText;

namespace {
// Also passed to text() as the fallback title of programs, seasons and episodes, so a change here
// reaches more than titleForm.
const QString kUnknown = QStringLiteral("Unknown");

// Text form of key, "Unknown" when absent or empty.
QString titleForm(const boost::json::object& o, std::string_view key) {
    // The pointer is tested before textForm is called, so an absent key never gets that far.
    const auto* v = find(o, key);
    if (!v) return kUnknown;
    QString t = textForm(v);
    return t.isEmpty() ? kUnknown : t;
}
} // namespace

// The id goes through requiredText but the title through titleForm, so a category without a title
// still becomes a record, named "Unknown".
std::shared_ptr<CategoryModel> CategoryModel::fromJson(const boost::json::object& json) {
    return std::make_shared<CategoryModel>(requiredText(json, "id"), titleForm(json, "title"));
}

// Here the title is read from "name" and the id from "stream_id", by textFormOf rather than the
// requiredText used for the other ids.
std::shared_ptr<ChannelModel> ChannelModel::fromJson(const boost::json::object& json) {
    return std::make_shared<ChannelModel>(textFormOf(json, "stream_id"), titleForm(json, "name"),
                                          text(json, "stream_icon"), text(json, "added"),
                                          text(json, "container_extension", QStringLiteral("ts")),
                                          text(json, "category_id"), text(json, "m3u_url"), flag(json, "liked"),
                                          flag(json, "watched"));
}

std::shared_ptr<ContentModel> ContentModel::fromJson(const boost::json::object& json) {
    QString added = text(json, "added");
    // Tested on the finished text, so a key that is present but holds "" is replaced just like an
    // absent one.
    if (added.isEmpty()) added = QStringLiteral("0");
    // No other argument reads added, so moving it is sound whatever order the arguments are
    // evaluated in.
    return std::make_shared<ContentModel>(requiredText(json, "id"), requiredText(json, "category_id"),
                                          titleForm(json, "title"), text(json, "icon"),
                                          text(json, "rating", QStringLiteral("0.0")), text(json, "extension"),
                                          std::move(added), text(json, "m3u_url"), text(json, "trailer"),
                                          flag(json, "liked"), flag(json, "watched"), real(json, "progress"));
}

std::shared_ptr<ProgramModel> ProgramModel::fromJson(const boost::json::object& json) {
    const auto* archive = find(json, "has_archive");
    // The null test must come first, as textForm is given the pointer itself. Only the exact text
    // "1" means an archive: "01" or "true" gives false, and so does an absent key.
    const bool hasArchive = archive && textForm(archive) == QLatin1String("1");
    return std::make_shared<ProgramModel>(requiredText(json, "id"), text(json, "title", kUnknown),
                                          requiredText(json, "start_timestamp"), requiredText(json, "stop_timestamp"),
                                          hasArchive);
}

std::shared_ptr<SeasonModel> SeasonModel::fromJson(const boost::json::object& json) {
    // All four constructor parameters are QString, so swapping two arguments would still compile;
    // keep the order title, cover, number, release date.
    return std::make_shared<SeasonModel>(text(json, "name", kUnknown), text(json, "cover"),
                                         textFormOf(json, "season_number"), text(json, "releaseDate"));
}

std::shared_ptr<EpisodModel> EpisodModel::fromJson(const boost::json::object& json) {
    // Looked up separately to tell absent from empty: "1" stands in only when the key is absent,
    // while a present key keeps its text form even if that is empty.
    const auto* season = find(json, "season");
    return std::make_shared<EpisodModel>(requiredText(json, "id"), textFormOf(json, "series_id"),
                                         text(json, "title", kUnknown), text(json, "movie_image"),
                                         season ? textForm(season) : QStringLiteral("1"),
                                         text(json, "container_extension", QStringLiteral("mp4")), text(json, "added"),
                                         text(json, "m3u_url"), flag(json, "liked"), flag(json, "watched"),
                                         real(json, "progress"));
}
