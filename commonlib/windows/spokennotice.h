#pragma once

#include <QString>
#include <QWidget>

// A message for screen readers alone, where a player who can see reads it off the window: the
// widget takes no room and draws nothing. A screen reader speaks what has the keyboard focus and
// little else; a notification, though, it speaks whenever one is shown (Orca speaks the name of
// every notification that appears, and keeps it among the messages a player can read again), so
// the notice is a notification shown anew for every message, with the message as its name.
class SpokenNotice : public QWidget {
    Q_OBJECT

public:
    explicit SpokenNotice(QWidget* parent);

    // Nothing happens while no screen reader listens.
    void Tell(const QString& text);
};
