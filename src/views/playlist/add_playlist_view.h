#pragma once
// The add-playlist form: a plain playlist address ("General") or an Xtream
// panel ("XC": server, user name and password). Save marks the empty inputs
// (and, from the keys, goes to the first of them) and sends a complete form
// to the portal; after the answer it runs the on-added action, closes its
// dialog and tells the outcome in a toast. The keys go through it in the
// order on screen: the tabs, the inputs (Enter moves on), Save, Cancel.

#include <QCoroTask>
#include <QWidget>
#include <functional>

class LoadingWidget;
class NormalBtn;
class NormalInputWidget;
class QAbstractButton;
class PlayListBloc;

class AddPlaylistView : public QWidget {
    Q_OBJECT
public:
    AddPlaylistView(PlayListBloc& playList, std::function<void()> onAdded, QWidget* parent = nullptr);

    bool generalMode() const { return general_; }
    bool submitted() const { return submitted_; }
    bool isLoading() const { return loading_; }
    void setGeneralMode(bool general);

    NormalInputWidget* nameInput() const { return name_; }
    NormalInputWidget* urlInput() const { return url_; }
    NormalInputWidget* usernameInput() const { return username_; }
    NormalInputWidget* passwordInput() const { return password_; }
    QAbstractButton* generalTab() const { return generalTab_; }
    QAbstractButton* xcTab() const { return xcTab_; }
    NormalBtn* saveButton() const { return save_; }
    NormalBtn* cancelButton() const { return cancel_; }

    // Save: marks the empty inputs; with a complete form, adds the playlist.
    QCoro::Task<void> save();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The form's controls that can take the keys now, row by row as shown.
    QList<QList<QWidget*>> rows() const;
    // Marks every empty input once the form has been submitted.
    void refreshMarks();
    bool complete() const;
    void setLoading(bool loading);

    PlayListBloc& playList_;
    std::function<void()> onAdded_;
    bool general_ = true;
    bool submitted_ = false;
    bool loading_ = false;
    QAbstractButton* generalTab_;
    QAbstractButton* xcTab_;
    NormalInputWidget* name_;
    NormalInputWidget* url_;
    NormalInputWidget* username_;
    NormalInputWidget* password_;
    NormalBtn* save_;
    NormalBtn* cancel_;
    LoadingWidget* spinner_;
};
