#pragma once
// The titles of a long list (movies, series, live channels) prepared for the
// search box: every title in lower case as UTF-8 in one text, so a keystroke
// is a byte search over that text instead of a conversion of every title,
// and their A-Z order, computed once. Build it when the list is published,
// on a worker thread for a long list.
//
// The searches of the last keystrokes are kept: a text that extends the
// previous one searches only the previous matches, and deleting back to an
// earlier text reuses its matches. So matches() calls must come from one
// thread.

#include "records/record_text.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace TitleText {
// The lower-case form of a title as UTF-8, appended to out: the bytes
// themselves for ASCII, QString::toLower() otherwise.
void appendFolded(std::string_view title, std::string& out);
// a < b in the order of QString (UTF-16 code units), for valid UTF-8 texts.
bool utf16Less(std::string_view a, std::string_view b);
} // namespace TitleText

class TitleIndex {
public:
    TitleIndex() = default;
    // titleOf(i) for i in [0, count): the titles, in list order.
    template <typename TitleOf> TitleIndex(qsizetype count, TitleOf titleOf) {
        std::size_t total = 0;
        for (qsizetype i = 0; i < count; ++i)
            total += titleOf(i).utf8().size() + 1;
        start(total, count);
        for (qsizetype i = 0; i < count; ++i)
            add(titleOf(i).utf8());
        starts_.push_back(qsizetype(folded_.size()));
    }

    qsizetype size() const { return qsizetype(starts_.empty() ? 0 : starts_.size() - 1); }

    // The search text as the titles are kept (lower case, UTF-8).
    static QByteArray needleOf(const QString& search) { return search.toLower().toUtf8(); }
    // The items whose lower-case title contains needle (not empty, no NUL),
    // in list order.
    const std::vector<int>& matches(const QByteArray& needle) const;

    // The A-Z and Z-A orders of the items by lower-case title as QString
    // orders them, equal titles in list order in both (Z-A is not A-Z
    // reversed), and each item's place in them: the one title order of every
    // list the app sorts. Computed at the first use; call prepareTitleOrders()
    // on the thread that builds the index to have them ready.
    struct TitleOrders {
        std::vector<int> aToZ, zToA;
        std::vector<int> aToZRank, zToARank;
    };
    const TitleOrders& titleOrders() const;
    void prepareTitleOrders() const { titleOrders(); }
    const std::vector<int>& titleOrder() const { return titleOrders().aToZ; }
    bool titleLess(int a, int b) const;

private:
    struct Search {
        QByteArray needle;
        std::vector<int> hits;
    };
    void start(std::size_t bytes, qsizetype count);
    void add(std::string_view title);
    std::string_view foldedTitle(int i) const {
        const std::size_t from = std::size_t(starts_[std::size_t(i)]);
        return std::string_view(folded_.data() + from, std::size_t(starts_[std::size_t(i) + 1]) - 1 - from);
    }
    void scanAll(const QByteArray& needle, std::vector<int>& hits) const;
    void scanWithin(const QByteArray& needle, const std::vector<int>& from, std::vector<int>& hits) const;

    // Every lower-case title followed by a NUL; starts_ holds each title's
    // offset and, last, the text's size.
    std::string folded_;
    std::vector<qsizetype> starts_;
    mutable TitleOrders orders_;
    mutable std::vector<Search> searches_;
};
