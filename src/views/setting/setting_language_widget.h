#pragma once
// The language list: one row per language record with a radio mark on the
// language in use. A click sends the choice and closes the dialog, then runs
// the after-choice action.

#include <QList>
#include <QWidget>
#include <functional>

class LocalizationBloc;

struct LanguageRecord {
    QString code;
    QString name;
};

class SettingLanguageWidget : public QWidget {
    Q_OBJECT
public:
    SettingLanguageWidget(QList<LanguageRecord> languages, LocalizationBloc& localization,
                          std::function<void()> afterChoice, QWidget* parent = nullptr);

    const QList<LanguageRecord>& languages() const { return languages_; }
    // The records of the core-box text "languages" (entries without a code
    // are left out); empty for an empty or unreadable text.
    static QList<LanguageRecord> parse(const QString& json);
    // The dialog's height for n languages: 50 per row plus the title band,
    // at most 500.
    static int dialogHeight(int count);
    void choose(int row);
    // The row of the language in use (the first row when none is): where
    // the keys start.
    QWidget* currentRow() const { return currentRow_; }

private:
    QList<LanguageRecord> languages_;
    LocalizationBloc& localization_;
    std::function<void()> afterChoice_;
    QWidget* currentRow_ = nullptr;
};
