/*
 * Puts the classes a toolbar layout can name into the platform's class registry with a single
 * call, the office classes first and then the fourteen of the toolbar family.
 */
#include "ui/toolbars/ToolbarsClasses.h"

#include "platform/rtl/ClassRegistry.h"
#include "ui/office/OfficeClasses.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxFloatingWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarContainer.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarCustomizer.h"
#include "ui/toolbars/KvxToolBarForm.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

void RegisterToolbarsClasses() {
    RegisterOfficeClasses();
    // Each entry hands over a class's description, not an object. A class left off this list is
    // not registered here, even when its header is included above.
    plat::RegisterClasses({
        &TCustomKvxToolBarStyler::StaticClass(),
        &TKvxToolBarOfficeStyler::StaticClass(),
        &TKvxDockPanel::StaticClass(),
        &TKvxToolBar::StaticClass(),
        &TKvxToolBarButton::StaticClass(),
        &TKvxToolBarMenuButton::StaticClass(),
        &TKvxToolBarSeparator::StaticClass(),
        &TKvxToolBarContainer::StaticClass(),
        &TKvxToolBarCustomizer::StaticClass(),
        &TFloatingWindow::StaticClass(),
        &TKvxGlowMenuButton::StaticClass(),
        &TKvxPage::StaticClass(),
        &TKvxQuickAccessToolBar::StaticClass(),
        &TKvxToolBarForm::StaticClass(),
    });
}

} // namespace ui
