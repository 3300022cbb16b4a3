#pragma once
// What the content state machine is asked to do.

#include "records/contents_type.h"
#include "records/program_model.h"

#include <QString>
#include <QStringList>

struct LoadContents {
    QString m3uUrl; // empty: load through the Xtream panel
};
struct ClearContents {};
struct SelectChannel {
    bool isCategory = false;
    int index = -1;
};
struct UpdatePrograms {
    ProgramList programs;
};
struct SelectProgram {
    int index = -1;
};
struct SearchContentTitle {
    QString searchTitle;
};
struct ClearContentSearch {};
struct LikedContent {
    ContentsType contentType;
    QString id;
    bool liked = false;
};
struct WatchedContent {
    ContentsType contentType;
    QString id;
};
struct AddToContinueMovies {
    QString id;
    double progress = 0.0;
};
struct ClearLocalContent {
    QStringList playlistIds; // every playlist, whose data boxes are cleared
    ContentsType contentType;
};
