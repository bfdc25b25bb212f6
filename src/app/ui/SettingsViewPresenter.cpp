// The app's ways to open the settings sheet: keys are checked by an application state. Kept apart
// from the sheet so tests of the sheet alone need no application state.
#include "SettingsView.h"

#include "AppStateManager.h"

namespace {

QCoro::Task<APIKeyValidationResult> unknownResult()
{
    co_return APIKeyValidationResult::unknown;
}

} // namespace

SettingsView *SettingsView::present(APIKeyStore *keyStore, QWidget *parent)
{
    return present(
        keyStore, [](QString key) { return AppStateManager::shared()->validateAPIKey(std::move(key)); }, parent);
}

SettingsView *SettingsView::present(QWidget *parent)
{
    return present(AppStateManager::shared(), parent);
}

SettingsView *SettingsView::present(AppStateManager *state, QWidget *parent)
{
    QPointer<AppStateManager> guarded(state);
    return present(
        state->keyStore(),
        [guarded](QString key) -> QCoro::Task<APIKeyValidationResult> {
            return guarded ? guarded->validateAPIKey(std::move(key)) : unknownResult();
        },
        parent);
}
