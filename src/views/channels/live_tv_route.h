#pragma once
// The live TV screen as the home menu opens it: with the app root's state
// machines and the registry's repositories.

class QWidget;
struct AppBlocs;

QWidget* makeChannelsScreen(const AppBlocs& blocs);
