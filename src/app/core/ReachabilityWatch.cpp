#include "ReachabilityWatch.h"

#include <QNetworkInformation>
#include <QTimer>

ReachabilityWatch::ReachabilityWatch(QObject *parent)
    : QObject(parent)
{
}

void ReachabilityWatch::start()
{
    // Without a backend (no NetworkManager, say) nothing can tell, so the path counts as usable.
    bool satisfied = true;
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation *info = QNetworkInformation::instance();
        // Some backends report "online" with no route out; any state but Disconnected counts
        // as usable, since the flag is a display hint only.
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    onPathUpdate(reachability != QNetworkInformation::Reachability::Disconnected);
                });
        satisfied = info->reachability() != QNetworkInformation::Reachability::Disconnected;
    }
    // The backend reports changes only, so the current state goes out once, on the next turn.
    QTimer::singleShot(0, this, [this, satisfied] { onPathUpdate(satisfied); });
}

void ReachabilityWatch::onPathUpdate(bool satisfied)
{
    Q_EMIT pathUpdated(satisfied);
}
