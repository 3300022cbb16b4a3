#pragma once
// Play and playlist addresses carry the provider password: in the path of
// panel addresses (/live/USER/PASS/ID.ts, /USER/PASS/ID, /playlist/USER/PASS),
// in the query (password=, pass=, pwd=… however the name is written or
// encoded), or as user info (http://user:PASS@host/). Every printed line that
// may hold an address goes through maskPlayAddress first.

#include <QString>

// The text with every password part of every address in it replaced by
// "*****"; the selected panel's password is masked wherever it appears.
QString maskPlayAddress(const QString& text);

// The selected panel's password, masked from then on wherever it appears
// (as typed or percent-encoded), whatever the shape of the text around it.
// Passwords under three characters are not masked: they would hide
// ordinary text.
void maskPasswordEverywhere(const QString& password);
