// The app's way to open the settings sheet: keys are checked by the shared application state.
// Kept apart from the sheet so tests of the sheet need no application state.
#include "SettingsView.h"

#include "AppStateManager.h"

SettingsView *SettingsView::present(APIKeyStore *keyStore, QWidget *parent)
{
    return present(
        keyStore, [](QString key) { return AppStateManager::shared()->validateAPIKey(std::move(key)); }, parent);
}

SettingsView *SettingsView::present(QWidget *parent)
{
    return present(AppStateManager::shared()->keyStore(), parent);
}
