// Helpers for the tables of published properties: the pictures and string lists that a control
// owns and publishes, which, filled with content, come back from a form stream with the same
// bytes or text, as do the properties stored only along with that content (the cell count of a
// custom glyph, say).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "stream_checks.h"

struct TPublishedContent {
    const char* ClassName;
    std::vector<const char*> Bitmaps;  // property paths of owned bitmaps
    std::vector<const char*> Lists;    // property paths of owned string lists
    std::vector<TPublishedProperty> Properties = {};  // set after the content
};

inline TPersistent* OwnedContent(TComponent* instance, const char* path) {
    const auto [object, p] = ResolvePropertyPath(instance, path);
    return p && p->Kind == pkObject ? p->GetSubObject(object) : nullptr;
}

// Gives the bitmap a 3 x 2 picture of distinct pixels, assigned whole as a user's code would.
inline void FillSampleBitmap(TBitmap* bitmap) {
    TBitmap sample;
    sample.SetPixelFormat(pf24bit);
    sample.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            sample.Canvas()->SetPixels(x, y, static_cast<TColor>(0x102030 * (x + 3 * y + 1)));
    bitmap->Assign(&sample);
}

inline void ExpectPublishedContentStreams(const std::vector<TPublishedContent>& table) {
    for (const TPublishedContent& entry : table) {
        SCOPED_TRACE(entry.ClassName);
        const TMetaClass* meta = GetClass(entry.ClassName);
        ASSERT_NE(meta, nullptr) << "class not registered";
        TOwnedPtr<TForm> form(new TForm(nullptr));
        auto* instance = static_cast<TComponent*>(meta->Create(form.get()));
        instance->SetName("Subject");
        instance->SetParentComponent(form.get());
        for (const char* path : entry.Bitmaps) {
            auto* bitmap = dynamic_cast<TBitmap*>(OwnedContent(instance, path));
            ASSERT_NE(bitmap, nullptr) << path;
            FillSampleBitmap(bitmap);
        }
        for (const char* path : entry.Lists) {
            auto* list = dynamic_cast<TStrings*>(OwnedContent(instance, path));
            ASSERT_NE(list, nullptr) << path;
            list->SetText("First=1\r\nSecond=2\r\n");
        }
        for (const TPublishedProperty& row : entry.Properties) {
            const auto [object, p] = ResolvePropertyPath(instance, row.Name);
            ASSERT_NE(p, nullptr) << row.Name;
            SetSampleValue(form.get(), object, p, row);
        }
        TOwnedPtr<TForm> copy(CopyOfForm(form.get()));
        TComponent* read = copy->FindComponent("Subject");
        ASSERT_NE(read, nullptr);
        for (const char* path : entry.Bitmaps) {
            auto* bitmap = dynamic_cast<TBitmap*>(OwnedContent(read, path));
            ASSERT_NE(bitmap, nullptr) << path;
            EXPECT_TRUE(bitmap->Equals(dynamic_cast<TBitmap*>(OwnedContent(instance, path))))
                << path;
        }
        for (const char* path : entry.Lists) {
            auto* list = dynamic_cast<TStrings*>(OwnedContent(read, path));
            ASSERT_NE(list, nullptr) << path;
            EXPECT_EQ(list->Text(), dynamic_cast<TStrings*>(OwnedContent(instance, path))->Text())
                << path;
        }
        for (const TPublishedProperty& row : entry.Properties) {
            const auto [object, p] = ResolvePropertyPath(instance, row.Name);
            const auto [readObject, readP] = ResolvePropertyPath(read, row.Name);
            ASSERT_NE(readP, nullptr) << row.Name;
            EXPECT_EQ(PropertyValueText(readObject, readP), PropertyValueText(object, p))
                << row.Name;
        }
    }
}
