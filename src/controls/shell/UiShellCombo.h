// The shell combo: a drop-down of shell folders like an address box (the desktop, its folders,
// the drives and the chain down to the selected folder) that a tree or list follows.
#pragma once

#include <set>

#include "UiImageComboBox.h"
#include "UiShellItemData.h"
#include "UiShellLocator.h"
#include "UiShellPidls.h"

class TUiCustomShellTree;
class TUiCustomShellList;
class TTreeNode;

// Options are held in a std::set, so each appears at most once; a new combo starts with both.
enum TUiShellComboOption { scoAutofill, scoNonFilesystemAncestors };
using TUiShellComboOptions = std::set<TUiShellComboOption>;

class TUiCustomShellCombo : public TUiCustomImageComboBox {
    CL_COMPONENT_CLASS(TUiCustomShellCombo, TUiCustomImageComboBox)

    explicit TUiCustomShellCombo(TComponent* owner);
    void BeforeDestruction() override;

    TUiShellLocator* GetSelectedFolder() const { return selectedFolder_; }
    // The argument is handed to Assign on the combo's own locator. selectedFolder_ itself is never
    // replaced, so GetSelectedFolder keeps returning the same object.
    void SetSelectedFolder(TUiShellLocator* locator) { selectedFolder_->Assign(locator); }
    // The data of the row; raises EInvalidCast for a row of another kind.
    TUiShellComboData* GetShellComboData(int index);
    TUiCustomShellList* ShellList() const { return shellList_; }
    void SetShellList(TUiCustomShellList* list);
    TUiCustomShellTree* ShellTree() const { return shellTree_; }
    void SetShellTree(TUiCustomShellTree* tree);
    const TUiShellComboOptions& Options() const { return options_; }
    // Only stores the set; nothing here rebuilds the rows.
    void SetOptions(const TUiShellComboOptions& options) { options_ = options; }
    bool AutoDropDownCount() const { return autoDropDownCount_; }
    // Only stores the flag; no other member shown here reads it.
    void SetAutoDropDownCount(bool value) { autoDropDownCount_ = value; }

    // Rebuilds the rows for the selected folder.
    void FillItems();
    virtual bool CanAdd(IShellFolder_NRC* folder, LPCITEMIDLIST parentAbsIdList,
                        LPCITEMIDLIST itemRelIdList, ULONG attributes, int level);
    virtual void SelectedFolderChanged(TObject* sender);
    virtual void TreeChanged(TTreeNode* node);
    virtual void FillCombo(IShellFolder_NRC* folder, LPCITEMIDLIST parentAbsIdList, int level,
                           TUiIdListArray& chain);
    void GoUp(int levels);
    void Synchronize(bool all);

    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;

protected:
    // The destructor is protected, so outside code cannot delete a combo directly.
    ~TUiCustomShellCombo() override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void DeleteItem(int index, void* data) override;
    void GetItemData(TUiImageComboBoxItem* item) override;
    void SelEndOk() override;
    void DropDown() override;
    void Dispatch(TMessage& message) override;

private:
    TUiImageComboBoxItem* AddShellItem(const AnsiString& caption, int image, int indent,
                                       IShellFolder_NRC* folder, LPCITEMIDLIST parent,
                                       LPCITEMIDLIST item, ULONG attributes);
    void AddChainBelow(IShellFolder_NRC* folder, LPCITEMIDLIST parentAbsIdList, int level,
                       TUiIdListArray& chain);
    TUiShellComboData* DataOf(TUiImageComboBoxItem* item);
    // At design time the drop-down button takes the mouse.
    void DesignHitTest(TMessage& message);

    TCustomImageList* images_;
    TUiShellLocator* selectedFolder_;
    int folderChangeGuard_ = 0;
    TUiCustomShellTree* shellTree_ = nullptr;
    TUiCustomShellList* shellList_ = nullptr;
    // Both options are on by default.
    TUiShellComboOptions options_ = {scoAutofill, scoNonFilesystemAncestors};
    bool autoDropDownCount_ = true;
    // Starts at -1, which is not a valid row index.
    int selectedRow_ = -1;
};

// Adds only a public constructor and keeps the destructor protected.
class TUiShellCombo : public TUiCustomShellCombo {
    CL_COMPONENT_CLASS(TUiShellCombo, TUiCustomShellCombo)

    explicit TUiShellCombo(TComponent* owner) : TUiCustomShellCombo(owner) {}

protected:
    ~TUiShellCombo() override = default;
};
