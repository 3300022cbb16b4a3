#pragma once
// The support log: what to send when a channel plays elsewhere but not
// here. Off unless asked for (`ilo-player --log FILE` or ILO_LOG=FILE): the
// player otherwise writes no log. One line per request and answer, playlist
// selection, catalogue load, video engine event and error:
//
//   2026-12-17T13:40:01.123 answer 200 5120 B 12 ms GET http://host/player_api.php?username=u&password=*****
//
// Every line goes through maskPlayAddress, so no address in the file shows a
// password, whatever form it takes. Call from the UI thread (the mask reads
// the selected panel's password, a UI-thread value).

#include <QString>

// Starts the log in `path` (replacing an older file, readable by its owner
// only). False with *error set when the file cannot be written.
bool openSupportLog(const QString& path, QString* error);
void closeSupportLog();
bool supportLogOn();

// One line: time, the kind of event ("request", "answer", "select", "load",
// "engine", "mpv", "error"), then the text, masked, on one line.
void supportLog(const char* kind, const QString& text);
