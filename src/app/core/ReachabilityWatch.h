#pragma once

#include <QObject>

// Tells whether the network path is usable. Reads the platform's network information backend
// when one loads; without a backend the path counts as usable. The answer is only a hint for
// display: nothing stops or starts a refresh because of it.
class ReachabilityWatch : public QObject
{
    Q_OBJECT

public:
    explicit ReachabilityWatch(QObject *parent = nullptr);

    // Loads the backend and queues one update with the current state (the backend reports
    // changes only). Tests skip this and drive onPathUpdate() directly.
    void start();

    // One path update: true when the path is usable. Emitted every time, also when unchanged.
    void onPathUpdate(bool satisfied);

Q_SIGNALS:
    void pathUpdated(bool satisfied);
};
