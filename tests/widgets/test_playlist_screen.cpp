// The playlist pane against the dev server's portal: the tile grid, the add
// form (modes, marks, what reaches the portal, the toasts), the after-add
// selection, and the connect / delete dialog with its fixed loading view.

#include "blocs/app_blocs.h"
#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "test_blocs.h"
#include "repositories/data_encode_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "key_walk.h"
#include "test_env.h"
#include "ui/dialog_veil.h"
#include "ui/toast.h"
#include "ui/ui_resources.h"
#include "views/playlist/add_playlist_view.h"
#include "views/playlist/normal_input_widget.h"
#include "views/playlist/playlist_item.h"
#include "views/playlist/playlist_screen.h"
#include "widgets/normal_btn.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <memory>

namespace json = boost::json;

namespace {
PlaylistRepository& repo() { return locator<PlaylistRepository>(); }

// A state that carries no list yet reads as an empty one, so callers can compare sizes without
// checking for a missing value first.
QList<PlayListModel> listOf(TestBlocs& ctx) {
    return ctx.playListBloc()->state().playlists.value_or(QList<PlayListModel>());
}

// Polls with the event loop running until the bloc reports the update, so a screen made afterwards
// starts from this list.
void setList(TestBlocs& ctx, const QList<PlayListModel>& list) {
    ctx.playListBloc()->updatePlayList(list);
    QTRY_COMPARE(ctx.playListBloc()->state().status, PlayListProcessStatus::UPDATED);
}

// The name is built from the id: "a" becomes "List a", the text byKeys expects for that tile's
// focus. The default address is on the local machine, for tests that never load the content.
PlayListModel playlist(const QString& id, const QString& url = QStringLiteral("http://127.0.0.1:1/list.m3u")) {
    return PlayListModel{id, url, QStringLiteral("List ") + id, QString(), QString(), QString()};
}

// The last playlist object of the update request the portal received.
json::object lastSentPlaylist(DevServer& server) {
    const auto seen = server.requests();
    // Walks from the newest request back, so an earlier update or an unrelated later request can't
    // be taken for the one under test.
    for (qsizetype i = seen.size() - 1; i >= 0; --i) {
        if (!seen[i].path.contains(QStringLiteral("update_playlist"))) continue;
        const auto envelope = json::parse(seen[i].body.toStdString()).as_object();
        // The body is a JSON envelope whose "data" string holds the encoded payload. The
        // repository's own decoder opens it, so the assertions see the fields in plain form.
        const auto sent = DataEncodeRepository::customDecodeRequest(
            QString::fromStdString(std::string(envelope.at("data").as_string())));
        if (!sent) return {};
        // The request carries a whole array of playlists; the one just added is expected at its
        // end.
        return sent->as_object().at("playlists").as_array().back().as_object();
    }
    // With no matching request the object is empty, and every field() read from it then gives an
    // empty string.
    return {};
}
// A missing key and a value that is not a string both read as empty. A check for an empty
// "username" therefore passes whether the key was left out or sent blank.
QString field(const json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? QString::fromStdString(std::string(v->get_string())) : QString();
}

// Filters on visibility because a hidden toast can still be a child of the window.
QStringList toastsIn(QWidget* window) {
    QStringList out;
    for (Toast* t : window->findChildren<Toast*>())
        if (t->isVisible()) out << t->text();
    return out;
}
// A veil that was closed may still exist as a child widget, so both its visibility and its closed
// flag decide. Null means that no dialog is open.
DialogVeil* openVeil(QWidget* window) {
    for (DialogVeil* v : window->findChildren<DialogVeil*>())
        if (v->isVisible() && !v->isClosed()) return v;
    return nullptr;
}
} // namespace

// Every test runs on a fresh environment, set of blocs and window. The dev server is not part of
// that: only tests that call startPortal() get one.
class TestPlaylistScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    // The environment comes first and the blocs after it; cleanup() takes them down in the
    // opposite direction.
    void init() {
        env_ = std::make_unique<TestEnv>();
        ctx_ = std::make_unique<TestBlocs>();
        window_ = std::make_unique<QWidget>();
        window_->resize(1280, 720);
    }
    // The window goes first because the screen inside it holds pointers to the blocs. The server's
    // directory is left alone here and is replaced by the next startPortal(), when the server that
    // used it is already gone.
    void cleanup() {
        window_.reset();
        ctx_.reset();
        server_.reset();
        env_.reset();
    }

    void gridHasTheAddTileLast_data();
    void gridHasTheAddTileLast();
    void saveMarksEmptyInputsAndSendsNothing();
    void addSendsTheFormToThePortal_data();
    void addSendsTheFormToThePortal();
    void theOnlyPlaylistAfterAnAddIsSelected();
    void connectAndDelete();
    void byKeys_data();
    void byKeys();

private:
    // The window owns the returned screen, so callers must not delete it. No layout sizes the
    // screen: it copies the window's size at this moment, so a test that wants another height has
    // to resize the window before calling this.
    PlaylistScreen* makeScreen() {
        AppBlocs blocs{ctx_->playListBloc(), ctx_->contentBloc(), nullptr, ctx_->localizationBloc(), ctx_->themeBloc()};
        auto* screen = new PlaylistScreen(blocs, window_.get());
        screen->resize(window_->size());
        window_->show();
        return screen;
    }
    // A device on the dev server with its two playlists in the state.
    void startPortal() {
        // The directory must outlive the server started on its path, which is also why dir_ is
        // declared before server_.
        dir_ = std::make_unique<QTemporaryDir>();
        server_ = startDevServer(dir_->path());
        QVERIFY(server_);
        // The device id and the portal address are both set before the device record is requested.
        deviceId = QStringLiteral("WINDOWS-PLAYLIST-SCREEN");
        locator<StorageRepository>().saveCoreData("api-url", server_->portalApiUrl());
        // Runs the coroutine to its end before going on, so the record can be read on the next
        // lines like a plain value.
        const auto record = QCoro::waitFor(repo().requestDeviceRecord());
        QVERIFY(record);
        macAddress = QString::fromStdString(std::string(record->at("mac_address").as_string()));
        QList<PlayListModel> list;
        for (const auto& item : record->at("urls").as_array())
            if (auto m = PlayListModel::fromJson(item.as_object())) list << *m;
        setList(*ctx_, list);
        // Drops the requests made by this setup. Tests can then take an empty log to mean that the
        // form sent nothing.
        server_->clearRequests();
    }
    // Relies on the add tile being the last one. The click opens the form at once, with no wait;
    // the result is null if it did not, so callers check it.
    AddPlaylistView* openForm(PlaylistScreen* screen) {
        screen->tiles().last()->click();
        return window_->findChild<AddPlaylistView*>();
    }

    // Members are destroyed from the bottom up, which gives the same order as cleanup(): window,
    // blocs, server, directory, environment.
    std::unique_ptr<TestEnv> env_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<DevServer> server_;
    std::unique_ptr<TestBlocs> ctx_;
    std::unique_ptr<QWidget> window_;
};

// The height alone switches the layout: at the same width of 1280, 720 gives three columns and 900
// gives four.
void TestPlaylistScreen::gridHasTheAddTileLast_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("columns");
    QTest::newRow("7 playlists, normal layout") << 7 << 720 << 3;
    QTest::newRow("7 playlists, large layout") << 7 << 900 << 4;
    QTest::newRow("no playlists") << 0 << 720 << 3;
}

void TestPlaylistScreen::gridHasTheAddTileLast() {
    QFETCH(int, count);
    QFETCH(int, height);
    QFETCH(int, columns);
    // Has to come before makeScreen(), which takes over the window's size.
    window_->resize(1280, height);
    QList<PlayListModel> list;
    for (int i = 0; i < count; ++i)
        list << playlist(QString::number(i));
    setList(*ctx_, list);
    PlaylistScreen* screen = makeScreen();
    QCOMPARE(screen->columns(), columns);
    // One tile for each playlist plus the add tile, so an empty list still shows one tile.
    QCOMPARE(screen->tiles().size(), count + 1);
    PlaylistItem* add = screen->tiles().last();
    QVERIFY(add->isAddTile());
    int row = -1, col = -1, rs = 0, cs = 0;
    screen->grid()->getItemPosition(screen->grid()->indexOf(add), &row, &col, &rs, &cs);
    // Tiles fill the rows from left to right, so the add tile's index equals count. With 7
    // playlists it sits at row 2, column 1 in three columns, and at row 1, column 3 in four; with
    // none it is at 0, 0.
    QCOMPARE(row, count / columns);
    QCOMPARE(col, count % columns);
    for (int i = 0; i < count; ++i)
        QCOMPARE(screen->tiles()[i]->playlist()->id, list[i].id);
}

void TestPlaylistScreen::saveMarksEmptyInputsAndSendsNothing() {
    startPortal();
    PlaylistScreen* screen = makeScreen();
    AddPlaylistView* form = openForm(screen);
    QVERIFY(form);
    for (NormalInputWidget* in : {form->nameInput(), form->urlInput()})
        QVERIFY(in->valid()); // not yet submitted

    // Only the name is left empty, so the first Save must mark that input and no other.
    form->urlInput()->setText(server_->demoM3uUrl());
    form->saveButton()->click();
    QVERIFY(!form->nameInput()->valid());
    QVERIFY(form->urlInput()->valid());
    QVERIFY(!form->isLoading());
    QTest::keyClick(form->nameInput()->lineEdit(), Qt::Key_A);
    QVERIFY(form->nameInput()->valid()); // one letter removes the mark

    // In XC mode the credentials are required too.
    form->xcTab()->click();
    QVERIFY(!form->generalMode());
    // Name and address are filled by now, so what stops this Save is the two empty credentials.
    form->saveButton()->click();
    QVERIFY(!form->usernameInput()->valid());
    QVERIFY(!form->passwordInput()->valid());
    QVERIFY(form->passwordInput()->lineEdit()->echoMode() == QLineEdit::Password);
    // That nothing is sent can't be polled for, so a stray request gets a moment to arrive before
    // the log is checked.
    QTest::qWait(100);
    QVERIFY(server_->requests().isEmpty());
    QVERIFY(openVeil(window_.get())); // the form stays open

    form->cancelButton()->click();
    QTRY_VERIFY(!openVeil(window_.get()));
    QVERIFY(server_->requests().isEmpty());
}

void TestPlaylistScreen::addSendsTheFormToThePortal_data() {
    // The steps string is a small script read by the test: a leading "xc" fills the credentials,
    // "general" anywhere clicks the general tab, and a trailing "dismissed" closes the form during
    // the save. "xc-general" thus does the first two in that order.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<QString>("toast");
    QTest::newRow("general") << "general"
                             << "general"
                             << "" << false << "Success to add playlist";
    QTest::newRow("xc") << "xc"
                        << "xc"
                        << "joe" << false << "Success to add playlist";
    QTest::newRow("xc typed, then general") << "xc-general"
                                            << "general"
                                            << "" << false << "Success to add playlist";
    QTest::newRow("portal error") << "general"
                                  << "general"
                                  << "" << true << "Failed to add playlist";
    // The form closed (Escape, a click on the veil) while the portal adds:
    // the add still ends with its toast and the after-add step.
    QTest::newRow("form dismissed while saving") << "general-dismissed"
                                                 << "general"
                                                 << "" << false << "Success to add playlist";
}

void TestPlaylistScreen::addSendsTheFormToThePortal() {
    QFETCH(QString, steps);
    QFETCH(QString, type);
    QFETCH(QString, user);
    QFETCH(bool, fault);
    QFETCH(QString, toast);
    startPortal();
    if (fault) server_->setFault("/api/update_playlist", DevFault::http500);
    // Counted after startPortal() has filled the list, as the result is compared with this number.
    const int before = int(listOf(*ctx_).size());
    PlaylistScreen* screen = makeScreen();
    AddPlaylistView* form = openForm(screen);
    QVERIFY(form);
    form->nameInput()->setText(QStringLiteral("Mine"));
    // The .invalid top-level domain is reserved, so this name belongs to no real host.
    form->urlInput()->setText(QStringLiteral("http://panel.invalid:8080"));
    if (steps.startsWith(QStringLiteral("xc"))) {
        form->xcTab()->click();
        form->usernameInput()->setText(QStringLiteral("joe"));
        form->passwordInput()->setText(QStringLiteral("pw"));
    }
    if (steps.contains(QStringLiteral("general"))) form->generalTab()->click();
    form->saveButton()->click();
    // Checked straight after the click, with no event loop in between: the form must show its
    // loading state before the portal can answer.
    QVERIFY(form->isLoading());
    if (steps.endsWith(QStringLiteral("dismissed"))) openVeil(window_.get())->dismiss();

    QTRY_VERIFY_WITH_TIMEOUT(toastsIn(window_.get()).contains(toast), 5000);
    QVERIFY(!openVeil(window_.get()));
    // Read for the fault row too: the server logs the request even when it answers with an error,
    // so the same field checks hold there.
    const json::object sent = lastSentPlaylist(*server_);
    QCOMPARE(field(sent, "playlist_type"), type);
    QCOMPARE(field(sent, "origin_type"), type);
    QCOMPARE(field(sent, "username"), user);
    // For "xc-general" both credentials were typed and must still be missing from what is sent,
    // because the mode at the moment of saving decides.
    QCOMPARE(field(sent, "password"), user.isEmpty() ? QString() : QStringLiteral("pw"));
    QCOMPARE(field(sent, "playlist_name"), QStringLiteral("Mine"));
    // A refused add must leave the list as it was; a successful one adds exactly one entry.
    QCOMPARE(int(listOf(*ctx_).size()), fault ? before : before + 1);
    // The grid follows the new list.
    QCOMPARE(int(screen->tiles().size()), int(listOf(*ctx_).size()) + 1);
}

void TestPlaylistScreen::theOnlyPlaylistAfterAnAddIsSelected() {
    startPortal();
    PlaylistScreen* screen = makeScreen();
    // Replaces the portal's playlists by a single one. Its address is the server's demo list, so
    // selecting it has real content to load.
    setList(*ctx_, {playlist(QStringLiteral("one"), server_->demoM3uUrl())});
    screen->afterAdd();
    QTRY_COMPARE(ctx_->playListBloc()->state().selectedPlaylistId.value_or(QString()), QStringLiteral("one"));
    // Lets the content load end before the list is replaced below.
    QTRY_VERIFY_WITH_TIMEOUT(ctx_->contentBloc()->state().status != ContentProcessStatus::LOADING, 10000);
    QTRY_VERIFY(screen->tiles().first()->isSelected());

    // With two playlists nothing is selected anew.
    setList(*ctx_, {playlist(QStringLiteral("a")), playlist(QStringLiteral("b"))});
    screen->afterAdd();
    // A fixed wait, since a selection that must not change gives nothing to poll for. The id "one"
    // stays selected although the new list no longer contains it.
    QTest::qWait(200);
    QCOMPARE(ctx_->playListBloc()->state().selectedPlaylistId.value_or(QString()), QStringLiteral("one"));
}

void TestPlaylistScreen::connectAndDelete() {
    startPortal();
    const QList<PlayListModel> list = listOf(*ctx_);
    QCOMPARE(list.size(), 2);
    PlaylistScreen* screen = makeScreen();

    // Connect on the selected playlist: the dialog closes, nothing else.
    ctx_->playListBloc()->selectPlayList(list[0].id, false);
    QTRY_COMPARE(ctx_->playListBloc()->state().selectedPlaylistId.value_or(QString()), list[0].id);
    QTRY_VERIFY_WITH_TIMEOUT(ctx_->contentBloc()->state().status != ContentProcessStatus::LOADING, 10000);
    QTRY_VERIFY(screen->tiles().first()->isSelected());
    screen->tiles().first()->click();
    DialogVeil* veil = openVeil(window_.get());
    QVERIFY(veil);
    // Hands the veil its result directly instead of clicking a button; the dialog's own buttons
    // are walked in byKeys().
    veil->finish(PlaylistScreen::Connect);
    QTest::qWait(50);
    QVERIFY(!screen->isLoading());
    QVERIFY(!openVeil(window_.get()));

    // Delete the second one by keys: the loading view for 5 s, then the
    // shorter grid with the keys on the selected playlist.
    server_->clearRequests();
    // Key focus needs an active window; without it the focus check at the end could not hold.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    screen->tiles()[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->tiles()[1], Qt::Key_Return);
    veil = openVeil(window_.get());
    QVERIFY(veil);
    veil->finish(PlaylistScreen::Delete);
    QTRY_VERIFY(screen->isLoading());
    // The list shrinks as soon as the delete is through, while the loading view is still up. This
    // order is what the next check depends on.
    QTRY_COMPARE(listOf(*ctx_).size(), 1);
    QVERIFY(screen->isLoading()); // fixed, not shortened by the answer
    // Allows the full fixed wait plus one second of slack.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), PlaylistScreen::deleteWaitMs + 1000);
    // The remaining playlist and the add tile.
    QCOMPARE(screen->tiles().size(), 2);
    QCOMPARE(screen->tiles().first()->playlist()->id, list[0].id);
    QCOMPARE(QApplication::focusWidget(), screen->tiles().first());
}

// The tiles' dialog and the add form by keys alone: the order on screen is
// the order, hidden inputs are never reached, Enter in an input moves on, a
// Save with an empty input goes to it, Escape cancels and the focus comes
// back to the tile.
void TestPlaylistScreen::byKeys_data() {
    QTest::addColumn<int>("playlists");
    QTest::addColumn<QString>("keys");
    // The focus list starts with the widget focused before any key and then has one entry for each
    // step, so it is one longer than the keys. A quoted text counts as a single step: "Enter
    // 'Mine' Enter Enter Enter" is five steps and six entries.
    QTest::addColumn<QStringList>("focus");
    QTest::addColumn<QString>("after"); // "general", "xc" (the form still open) or "closed"
    // The end of this row covers the wrap: Tab on Cancel goes round to General, and Backtab from
    // there returns to Cancel.
    QTest::newRow("form in the order on screen")
        << 0 << "Enter Up Right Down Down Down Right Up Tab Tab Tab Backtab"
        << QStringList{"Add Playlist", "playlistName", "General", "XC", "playlistName", "playlistUrl", "Save",
                       "Cancel", "playlistUrl", "Save", "Cancel", "General", "Cancel"}
        << "general";
    QTest::newRow("XC picked by keys shows its inputs")
        << 0 << "Enter Up Right Enter Down Down Down Down Down"
        << QStringList{"Add Playlist", "playlistName", "General", "XC", "XC", "playlistName", "playlistUrl",
                       "playlistUser", "playlistPassword", "Save"}
        << "xc";
    QTest::newRow("Enter moves on; Save goes to the empty input")
        << 0 << "Enter 'Mine' Enter Enter Enter"
        << QStringList{"Add Playlist", "playlistName", "playlistName", "playlistUrl", "Save", "playlistUrl"}
        << "general";
    // Back in the empty address input leaves the focus where it is and does not close the form;
    // only Esc does.
    QTest::newRow("Backspace edits; Escape cancels")
        << 0 << "Enter 'ab' Back Down Back Esc"
        << QStringList{"Add Playlist", "playlistName", "playlistName", "playlistName", "playlistUrl", "playlistUrl",
                       "Add Playlist"}
        << "closed";
    QTest::newRow("along the tiles, past the scroll area")
        << 1 << "Right Right Left" << QStringList{"List a", "Add Playlist", "Add Playlist", "List a"} << "closed";
    // The dialog's two buttons wrap as well: Down on Delete reaches Connect, and Up on Connect
    // reaches Delete.
    QTest::newRow("a tile's dialog") << 1 << "Enter Down Down Up Esc"
                                     << QStringList{"List a", "Connect", "Delete", "Connect", "Delete", "List a"}
                                     << "closed";
}

void TestPlaylistScreen::byKeys() {
    QFETCH(int, playlists);
    QFETCH(QString, keys);
    QFETCH(QStringList, focus);
    QFETCH(QString, after);
    // The column works as a flag: any value other than 0 puts in the single playlist "a".
    if (playlists) setList(*ctx_, {playlist(QStringLiteral("a"))});
    PlaylistScreen* screen = makeScreen();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Starts on the playlist's tile if there is one, otherwise on the add tile. This is the first
    // entry of the expected focus list.
    screen->tiles()[playlists ? 0 : screen->tiles().size() - 1]->setFocus(Qt::TabFocusReason);
    QCOMPARE(walkKeys(keys), focus);
    if (after == QLatin1String("closed")) {
        QVERIFY(!openVeil(window_.get()));
        QVERIFY(!screen->isLoading());
    } else {
        auto* form = window_->findChild<AddPlaylistView*>();
        QVERIFY(form);
        QCOMPARE(form->generalMode(), after == QLatin1String("general"));
        // The credentials inputs exist in both modes, so visibility is what tells them apart.
        QCOMPARE(form->usernameInput()->isVisible(), after == QLatin1String("xc"));
    }
}

// Supplies main() with an application object and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPlaylistScreen)
#include "test_playlist_screen.moc"
