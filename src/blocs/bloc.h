#pragma once
// The state container of every state machine: an immutable state, published
// only when it differs from the current one in its compared fields
// (State::operator==), with a signal on every publication.
//
// stateChanged() says only that something was published. A state machine
// whose observers show different parts of its state also says what changed
// (ContentBloc::changed), so each observer takes what it shows and nothing
// else; a screen listens to that one.

#include <QObject>

class BlocBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    // A new state was published; read it with state().
    void stateChanged();
};

template <typename State> class Bloc : public BlocBase {
public:
    explicit Bloc(State initial, QObject* parent = nullptr) : BlocBase(parent), state_(std::move(initial)) {}

    const State& state() const { return state_; }

protected:
    // Publishes s unless it equals the current state; whether it did.
    bool emitState(State s) {
        if (s == state_) return false;
        state_ = std::move(s);
        Q_EMIT stateChanged();
        return true;
    }

private:
    State state_;
};
