// A form with a ribbon page and a helper that puts groups of large glow buttons on it, for the tests of
// the page's fitting and of the toolbar's side on a page.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "ui/drawing/GDIPicture.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxToolBarControl.h"

class PageGroupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace plat;
        Host = NewForm<TForm>(Application);
        Host->SetBounds(40, 40, 1200, 300);
        TBitmap glyph(32, 32);
        glyph.Canvas()->Brush()->SetColor(0x00FFFFFF);
        glyph.Canvas()->FillRect(TRect(0, 0, 32, 32));
        glyph.Canvas()->Brush()->SetColor(0x00C08040);
        glyph.Canvas()->FillRect(TRect(2, 2, 30, 30));
        // Buttons show a picture: large at its size, smaller ones scaled to 16 pixels. The compact buttons
        // take their image from the platform's image list.
        Picture.Assign(&glyph);
        Images = new TImageList(Host);
        Images->SetWidth(32);
        Images->SetHeight(32);
        Images->AddMasked(&glyph, clFuchsia);
        Page = new ui::TKvxPage(Host);
        Page->SetParent(Host);
        Page->SetBounds(0, 0, 1100, 92);
        Host->Show();
        Driver.Pump();
    }
    void TearDown() override {
        delete Host;
        Driver.Pump();
    }

    // A toolbar of large auto-sized glow buttons on the page (or on Parent); MinState limits how far
    // they may shrink.
    ui::TKvxToolBar* Group(const std::vector<std::string>& Captions,
                           ui::TButtonSizeState MinState = ui::bsGlyph, plat::TWinControl* Parent = nullptr) {
        auto* bar = new ui::TKvxToolBar(Host);
        bar->SetName("Group" + std::to_string(Host->ComponentCount()));
        bar->SetCaption("Group " + std::to_string(Page->ControlCount() + 1));
        bar->SetCompactCaption(Captions.front());
        bar->SetImages(Images);
        bar->SetCompactImageIndex(0);
        bar->SetParent(Parent ? Parent : Page);
        for (const std::string& caption : Captions) {
            auto* b = new ui::TKvxGlowButton(Host);
            b->SetCaption(caption);
            b->SetPicture(&Picture);
            b->SetLayout(ui::blGlyphTop);
            b->SetAutoSize(true);
            b->SetMinButtonSizeState(MinState);
            b->SetParent(bar);
        }
        Driver.Pump();
        return bar;
    }
    static std::vector<ui::TKvxGlowButton*> Buttons(plat::TWinControl* Bar) {
        std::vector<ui::TKvxGlowButton*> list;
        for (int i = 0; i < Bar->ControlCount(); ++i)
            if (auto* b = dynamic_cast<ui::TKvxGlowButton*>(Bar->Controls(i)))
                list.push_back(b);
        return list;
    }
    static int CountIn(plat::TWinControl* Bar, ui::TButtonSizeState State) {
        int n = 0;
        for (ui::TKvxGlowButton* b : Buttons(Bar))
            n += b->ButtonSizeState() == State;
        return n;
    }

    plat::TTestDriver Driver;
    plat::TForm* Host = nullptr;
    plat::TImageList* Images = nullptr;
    ui::TGDIPPicture Picture;
    ui::TKvxPage* Page = nullptr;
};
