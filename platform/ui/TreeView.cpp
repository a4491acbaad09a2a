/*
 * Shows a tree of labelled nodes as a scrolling list of rows, with selection, expanding, sorting
 * and label editing in place. Nodes own their children; adding and deleting go through the node
 * collection, which reports to the view. The view then drops its flattened list of rows and
 * rebuilds it on the next use, and hit tests, scrolling and painting work from that list. Mouse
 * and keys end in the same expand, select and edit methods, which ask a handler first and report
 * afterwards. Batches of changes belong between BeginUpdate and EndUpdate, so that the view
 * refreshes once.
 */
#include "platform/ui/TreeView.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowScroll.h"

namespace plat {

// The label editor: a borderless edit over the label that commits on Enter or when it loses the focus
// and cancels on Escape.
class TTreeViewEdit : public TCustomEdit {
    PLAT_CLASS(TTreeViewEdit)
public:
    // The tree is both the owner of the editor and the target of its commits. The editor starts
    // hidden; StartEdit fills, places and shows it, and the same instance serves later edits.
    explicit TTreeViewEdit(TCustomTreeView* Tree) : TCustomEdit(Tree), FTree(Tree) {
        FVisible = false;
        SetBorderStyle(bsNone);
        SetAutoSelect(false);
    }

protected:
    void CreateParams(TCreateParams& Params) override {
        TCustomEdit::CreateParams(Params);
        Params.Style |= WS_BORDER;
    }
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == WM_GETDLGCODE) {
            TCustomEdit::Dispatch(Message);
            // Added to what the base class answers, so that dialog navigation leaves Enter, Escape
            // and the arrows to the editor instead of acting on them itself.
            Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
            return;
        }
        TCustomEdit::Dispatch(Message);
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override {
        // The base runs first: a handler that sets Key to 0 there keeps Enter or Escape from
        // ending the edit.
        TCustomEdit::KeyDown(Key, Shift);
        if (Key == VK_RETURN || Key == VK_ESCAPE) {
            // Taken before Key is cleared, since EndEdit still needs to know which of the two keys
            // it was.
            bool cancel = Key == VK_ESCAPE;
            Key = 0;
            FTree->EndEdit(cancel);
        }
    }
    void KeyPress(char32_t& Key) override {
        TCustomEdit::KeyPress(Key);
        // Swallows the characters that belong to the Enter and Escape presses already dealt with
        // in KeyDown; 27 is the Escape character.
        if (Key == U'\r' || Key == 27)
            Key = 0;
    }
    void DoExit() override {
        TCustomEdit::DoExit();
        // EndEdit clears the edited node before it moves the focus, so when the focus leaves
        // because of Enter or Escape this test fails. Without it, an Escape would come back here
        // as a commit.
        if (FTree->IsEditing())
            FTree->EndEdit(false);
    }

private:
    TCustomTreeView* FTree;
};

PLAT_CLASS_INFO(TTreeViewEdit, TCustomEdit)
PLAT_CLASS_INFO(TTreeNode, TPersistent)
PLAT_CLASS_INFO(TTreeNodes, TPersistent)
PLAT_CLASS_INFO(TCustomTreeView, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TTreeView, TCustomTreeView)

namespace {

// The entries stand in the order of the enumeration's values. The assertion below catches a
// missing or extra name, but not two names that are swapped.
const char* const kSortTypeNames[] = {"stNone", "stData", "stText", "stBoth"};

static_assert(std::size(kSortTypeNames) == stBoth + 1);
constexpr uintptr_t kEditTimer = 1;
// Odd, so that the box has a middle pixel for the plus and minus strokes: 9 is 4 + 1 + 4.
constexpr int kButtonSize = 9;

struct TTreeViewRegistrar {
    // Runs while static objects are set up, so the class is registered before main starts.
    TTreeViewRegistrar() { RegisterClass(TTreeView::StaticClass()); }
} treeViewRegistrar;

[[noreturn]] void IndexError(int Index) {
    throw ETreeViewError(Format("List index out of bounds (%d)", {Index}));
}

// Classic dotted lines: every other pixel, on a checkerboard so horizontal and vertical ones meet.
void DottedVertical(TCanvas& Canvas, int X, int Y1, int Y2, TColor Color) {
    // Y2 itself is not drawn. Parity is taken from X + y, so with X = 9 the odd y are set; a
    // horizontal line through the same point follows the same pattern and the two join without a
    // doubled dot.
    for (int y = Y1; y < Y2; ++y)
        if (((X + y) & 1) == 0)
            Canvas.SetPixels(X, y, Color);
}

void DottedHorizontal(TCanvas& Canvas, int X1, int X2, int Y, TColor Color) {
    for (int x = X1; x < X2; ++x)
        if (((x + Y) & 1) == 0)
            Canvas.SetPixels(x, Y, Color);
}

} // namespace

PLAT_PROPERTIES(TCustomTreeView) {
    // Each property is tied to its ordinary getter and setter, so a value set by name gets the
    // same clamping, sorting and repainting as one set from code.
    props.Boolean("AutoExpand", &TCustomTreeView::AutoExpand, &TCustomTreeView::SetAutoExpand, false);
    props.Enum("BorderStyle", &TCustomTreeView::BorderStyle, &TCustomTreeView::SetBorderStyle,
               kBorderStyleNames, bsSingle);
    props.Boolean("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection, true);
    props.Component("Images", &TCustomTreeView::Images, &TCustomTreeView::SetImages);
    props.Integer("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent, 19);
    props.Boolean("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly, false);
    props.Boolean("RowSelect", &TCustomTreeView::RowSelect, &TCustomTreeView::SetRowSelect, false);
    props.Boolean("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons, true);
    props.Boolean("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines, true);
    props.Boolean("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot, true);
    props.Enum("SortType", &TCustomTreeView::SortType, &TCustomTreeView::SetSortType, kSortTypeNames, stNone);
    props.Component("StateImages", &TCustomTreeView::StateImages, &TCustomTreeView::SetStateImages);
    props.Boolean("TabStop", &TCustomTreeView::TabStop, &TCustomTreeView::SetTabStop, true);
    props.Event("OnChange", &TCustomTreeView::OnChange);
    props.Event("OnChanging", &TCustomTreeView::OnChanging);
    props.Event("OnCollapsed", &TCustomTreeView::OnCollapsed);
    props.Event("OnCollapsing", &TCustomTreeView::OnCollapsing);
    props.Event("OnCompare", &TCustomTreeView::OnCompare);
    props.Event("OnDeletion", &TCustomTreeView::OnDeletion);
    props.Event("OnEdited", &TCustomTreeView::OnEdited);
    props.Event("OnEditing", &TCustomTreeView::OnEditing);
    props.Event("OnExpanded", &TCustomTreeView::OnExpanded);
    props.Event("OnExpanding", &TCustomTreeView::OnExpanding);
    props.Event("OnGetImageIndex", &TCustomTreeView::OnGetImageIndex);
    props.Event("OnGetSelectedIndex", &TCustomTreeView::OnGetSelectedIndex);
}

// ---- TTreeNode ----------------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

// Frees the whole subtree without events and without touching the collection's count. That suits
// the teardown of the view; TTreeNodes::Remove empties a node's children itself, one by one,
// before it deletes the node.
TTreeNode::~TTreeNode() {
    for (TTreeNode* child : FChildren)
        delete child;
}

TCustomTreeView* TTreeNode::TreeView() const {
    return FOwner ? FOwner->Owner() : nullptr;
}

TCustomTreeView* TTreeNode::View() const {
    return TreeView();
}

void TTreeNode::SetText(const std::string& Value) {
    if (FText == Value)
        return;
    FText = Value;
    // -1 marks the width as not measured; TextWidthOf measures again when the label is next
    // needed.
    FTextWidth = -1;
    TCustomTreeView* view = View();
    // With sorting by text the new label may belong elsewhere among its siblings, which changes
    // the row order and calls for NodesChanged. Otherwise the order stands and the lighter
    // NodeChanged is enough.
    if (view && (view->FSortType == stText || view->FSortType == stBoth)) {
        view->SortSiblings(FOwner->SiblingsOf(FParent), false);
        view->NodesChanged();
    } else if (view) {
        view->NodeChanged(this);
    }
}

void TTreeNode::SetData(TObject* Value) {
    if (FData == Value)
        return;
    FData = Value;
    TCustomTreeView* view = View();
    // Without OnCompare nodes are compared by text, so new data could not alter the order; hence
    // the extra test for the handler.
    if (view && (view->FSortType == stData || view->FSortType == stBoth) && view->OnCompare) {
        view->SortSiblings(FOwner->SiblingsOf(FParent), false);
        view->NodesChanged();
    }
}

void TTreeNode::SetImageIndex(int Value) {
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    if (TCustomTreeView* view = View())
        view->NodeChanged(this);
}

void TTreeNode::SetSelectedIndex(int Value) {
    if (FSelectedIndex == Value)
        return;
    FSelectedIndex = Value;
    if (TCustomTreeView* view = View())
        view->NodeChanged(this);
}

void TTreeNode::SetStateIndex(int Value) {
    if (FStateIndex == Value)
        return;
    FStateIndex = Value;
    if (TCustomTreeView* view = View())
        view->NodeChanged(this);
}

void TTreeNode::SetHasChildren(bool Value) {
    if (FHasChildren == Value)
        return;
    FHasChildren = Value;
    if (TCustomTreeView* view = View())
        view->NodeChanged(this);
}

void TTreeNode::SetExpanded(bool Value) {
    // DoExpand does the work, with its events and its right to refuse, so the node may still be in
    // its old state afterwards.
    if (TCustomTreeView* view = View())
        view->DoExpand(this, Value);
}

void TTreeNode::Expand(bool Recurse) {
    SetExpanded(true);
    if (Recurse)
        for (size_t i = 0; i < FChildren.size(); ++i)
            FChildren[i]->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
    SetExpanded(false);
    if (Recurse)
        for (size_t i = 0; i < FChildren.size(); ++i)
            FChildren[i]->Collapse(true);
}

TTreeNode* TTreeNode::Item(int Index) const {
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    return FChildren[Index];
}

int TTreeNode::IndexOf(const TTreeNode* Child) const {
    auto it = std::find(FChildren.begin(), FChildren.end(), Child);
    return it == FChildren.end() ? -1 : static_cast<int>(it - FChildren.begin());
}

int TTreeNode::Index() const {
    // The siblings are the parent's children or, for a node without a parent, the root list. The
    // search is linear. The result is -1 for a node that Remove has already taken out of its list,
    // as during its own OnDeletion.
    const auto& siblings = FOwner->SiblingsOf(FParent);
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

int TTreeNode::Level() const {
    int level = 0;
    for (TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

int TTreeNode::AbsoluteIndex() const {
    // Counts nodes in the order of GetNext, parents before children and collapsed branches
    // included, so it is the number that TTreeNodes::Item takes, not a row number.
    int index = 0;
    for (TTreeNode* n = FOwner->GetFirstNode(); n && n != this; n = n->GetNext())
        ++index;
    return index;
}

bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
    if (!Value)
        return false;
    // Starts at the parent, so a node does not count as its own ancestor. Callers that mean "this
    // node or something inside it" test for equality as well, as Remove does.
    for (TTreeNode* p = FParent; p; p = p->FParent)
        if (p == Value)
            return true;
    return false;
}

TTreeNode* TTreeNode::GetNext() const {
    // Pre-order step: the first child, else the next sibling of the nearest node on the way up
    // that has one. For A(B, C), D the walk is A, B, C, D; from C the search climbs to A and finds
    // D.
    if (!FChildren.empty())
        return FChildren.front();
    for (const TTreeNode* n = this; n; n = n->FParent)
        if (TTreeNode* s = n->GetNextSibling())
            return s;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
    TTreeNode* s = GetPrevSibling();
    if (!s)
        return FParent;
    // The node before a sibling's successor is the deepest last descendant of that sibling. For
    // A(B, C), D the step back from D goes to A and then down to C.
    while (!s->FChildren.empty())
        s = s->FChildren.back();
    return s;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& siblings = FOwner->SiblingsOf(FParent);
    int i = Index();
    return i >= 0 && i + 1 < static_cast<int>(siblings.size()) ? siblings[i + 1] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    const auto& siblings = FOwner->SiblingsOf(FParent);
    int i = Index();
    return i > 0 ? siblings[i - 1] : nullptr;
}

TTreeNode* TTreeNode::GetNextChild(const TTreeNode* Value) const {
    return Value ? Value->GetNextSibling() : nullptr;
}

TTreeNode* TTreeNode::GetPrevChild(const TTreeNode* Value) const {
    return Value ? Value->GetPrevSibling() : nullptr;
}

bool TTreeNode::IsVisible() const {
    // Visible here means that no ancestor is collapsed. The row may still be scrolled out of the
    // window.
    for (TTreeNode* p = FParent; p; p = p->FParent)
        if (!p->FExpanded)
            return false;
    return true;
}

TTreeNode* TTreeNode::GetNextVisible() const {
    if (!IsVisible())
        return nullptr;
    if (FExpanded && !FChildren.empty())
        return FChildren.front();
    // The climb needs no test of FExpanded: the node is visible, so its ancestors are expanded and
    // their siblings are visible too.
    for (const TTreeNode* n = this; n; n = n->FParent)
        if (TTreeNode* s = n->GetNextSibling())
            return s;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
    if (!IsVisible())
        return nullptr;
    TTreeNode* s = GetPrevSibling();
    if (!s)
        return FParent;
    while (s->FExpanded && !s->FChildren.empty())
        s = s->FChildren.back();
    return s;
}

bool TTreeNode::Selected() const {
    TCustomTreeView* view = View();
    return view && view->Selected() == this;
}

void TTreeNode::SetSelected(bool Value) {
    TCustomTreeView* view = View();
    if (!view)
        return;
    if (Value)
        view->SetSelected(this);
    else if (view->Selected() == this)
        view->SetSelected(nullptr);
}

bool TTreeNode::Focused() const {
    TCustomTreeView* view = View();
    return view && view->Selected() == this && view->Focused();
}

void TTreeNode::SetFocused(bool Value) {
    // Passing false does nothing; the focus belongs to the control, and a node takes part in it
    // just by being selected.
    if (Value)
        SetSelected(true);
}

void TTreeNode::MakeVisible() {
    TCustomTreeView* view = View();
    if (!view)
        return;
    std::vector<TTreeNode*> parents;
    for (TTreeNode* p = FParent; p; p = p->FParent)
        parents.push_back(p);
    // The list was gathered from the inside out and is walked backwards, so the outermost branch
    // opens first and the events come from the top down.
    for (auto it = parents.rbegin(); it != parents.rend(); ++it)
        if (!(*it)->FExpanded)
            view->DoExpand(*it, true);
    // If a handler refused to open a parent, the node has no row, RowOf gives -1 and
    // MakeRowVisible ignores it.
    view->MakeRowVisible(view->RowOf(this));
}

void TTreeNode::Delete() {
    FOwner->Delete(this);
}

void TTreeNode::DeleteChildren() {
    if (FChildren.empty())
        return;
    // The bracket keeps the view from refreshing for each child. Deleting from the back also
    // spares moving the remaining entries of the list.
    FOwner->BeginUpdate();
    while (!FChildren.empty())
        FOwner->Delete(FChildren.back());
    FOwner->EndUpdate();
}

bool TTreeNode::EditText() {
    TCustomTreeView* view = View();
    return view && view->StartEdit(this);
}

void TTreeNode::EndEdit(bool Cancel) {
    TCustomTreeView* view = View();
    // Ends the edit when this very node is being edited; a call on another node leaves the open
    // editor alone.
    if (view && view->FEditNode == this)
        view->EndEdit(Cancel);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
    TCustomTreeView* view = View();
    if (!view)
        return TRect();
    int row = view->RowOf(this);
    // A node under a collapsed parent has no row and yields an empty rectangle. A node that is
    // merely scrolled away yields one outside the client area, with a negative Top when it lies
    // above.
    if (row < 0)
        return TRect();
    TRect r = view->RowRect(row - view->FTopRow);
    return TextOnly ? view->LabelRect(this, r) : r;
}

void TTreeNode::AlphaSort(bool Recurse) {
    if (TCustomTreeView* view = View()) {
        view->SortSiblings(FChildren, Recurse);
        view->NodesChanged();
    }
}

void TTreeNode::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TTreeNode*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this)
        return;
    FOwner->BeginUpdate();
    DeleteChildren();
    SetText(src->FText);
    // The fields are set directly, without a repaint for each; the EndUpdate at the end refreshes
    // the view, once the outermost bracket closes.
    FData = src->FData;
    FImageIndex = src->FImageIndex;
    FSelectedIndex = src->FSelectedIndex;
    FStateIndex = src->FStateIndex;
    // Works on a copy of the child list, so that it stays fixed while nodes are added. The
    // recursion through Assign brings over the deeper levels. The expanded state is not copied.
    for (TTreeNode* child : std::vector<TTreeNode*>(src->FChildren))
        FOwner->AddChildObject(this, child->FText, child->FData)->Assign(child);
    // Set last, because deleting the old children cleared the flag. A source that announces
    // children without holding them yet passes that promise on, so the copy keeps its button.
    FHasChildren = src->FHasChildren || !FChildren.empty();
    FOwner->EndUpdate();
}

void TTreeNode::ChildrenChanged() {
    // A node that lost its last child gives up its button and its expanded state. Were FExpanded
    // left on, children added later would show at once, without OnExpanding being asked.
    if (FChildren.empty()) {
        FHasChildren = false;
        FExpanded = false;
    }
}

// ---- TTreeNodes ---------------------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner) {}

TTreeNodes::~TTreeNodes() {
    for (TTreeNode* root : FRoots)
        delete root;
}

TTreeNode* TTreeNodes::Item(int Index) const {
    // Indexes run over the whole tree in GetNext order. The walk starts from the first node on
    // every call, so a loop over the tree is better written with GetNext.
    if (Index < 0 || Index >= FCount)
        IndexError(Index);
    TTreeNode* n = GetFirstNode();
    for (int i = 0; i < Index && n; ++i)
        n = n->GetNext();
    if (!n)
        IndexError(Index);
    return n;
}

TTreeNode* TTreeNodes::InternalAdd(TTreeNode* Parent, int Position, const std::string& S, TObject* Ptr,
                                   bool Sort) {
    auto* node = new TTreeNode(this);
    node->FParent = Parent;
    node->FText = S;
    node->FData = Ptr;
    auto& siblings = SiblingsOf(Parent);
    // Text order is kept while inserting, by a binary search that expects the siblings to be
    // sorted already. Adding "Pear" to Apple, Pear, Plum gives position 2, behind its equal. The
    // passed Position is then ignored.
    if (Sort && FOwner && (FOwner->FSortType == stText || FOwner->FSortType == stBoth)) {
        // After the last sibling that does not sort above the new text.
        Position = static_cast<int>(std::upper_bound(siblings.begin(), siblings.end(), S,
                                                     [](const std::string& s, const TTreeNode* n) {
                                                         return AnsiCompareText(s, n->FText) < 0;
                                                     }) -
                                    siblings.begin());
    }
    // A position beyond the end appends and a negative one goes to the front.
    Position = std::clamp(Position, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + Position, node);
    ++FCount;
    if (Parent)
        Parent->FHasChildren = true;
    if (FOwner)
        FOwner->NodesChanged();
    return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) {
    return AddObject(Sibling, S, nullptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, TObject* Ptr) {
    // Sibling just names the level to add to: the node goes to the end of that level, or to its
    // sorted place, and with null it becomes a root.
    TTreeNode* parent = Sibling ? Sibling->FParent : nullptr;
    return InternalAdd(parent, static_cast<int>(SiblingsOf(parent).size()), S, Ptr, true);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::string& S) {
    return AddObjectFirst(Sibling, S, nullptr);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Sibling, const std::string& S, TObject* Ptr) {
    // Passes false for Sort, so the node goes to the front even in a tree that sorts by text.
    return InternalAdd(Sibling ? Sibling->FParent : nullptr, 0, S, Ptr, false);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) {
    return AddChildObject(Parent, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, TObject* Ptr) {
    return InternalAdd(Parent, static_cast<int>(SiblingsOf(Parent).size()), S, Ptr, true);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::string& S) {
    return AddChildObjectFirst(Parent, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, const std::string& S, TObject* Ptr) {
    return InternalAdd(Parent, 0, S, Ptr, false);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) {
    return InsertObject(Sibling, S, nullptr);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const std::string& S, TObject* Ptr) {
    // Without a sibling the node is appended to the roots; with one it lands directly before it,
    // since Index is the sibling's present place. Sorting is left out in both cases.
    if (!Sibling)
        return InternalAdd(nullptr, static_cast<int>(FRoots.size()), S, Ptr, false);
    return InternalAdd(Sibling->FParent, Sibling->Index(), S, Ptr, false);
}

void TTreeNodes::Delete(TTreeNode* Node) {
    // FDeleting stops an OnDeletion handler from deleting the same node again while Remove is
    // still at work on it. Nodes of another collection are ignored.
    if (!Node || Node->FOwner != this || Node->FDeleting)
        return;
    Remove(Node);
}

void TTreeNodes::Remove(TTreeNode* Node) {
    TTreeNode* parent = Node->FParent;
    auto& siblings = SiblingsOf(parent);
    auto it = std::find(siblings.begin(), siblings.end(), Node);
    if (it == siblings.end())
        return;
    int index = static_cast<int>(it - siblings.begin());
    TCustomTreeView* view = FOwner;
    // Must be asked before the subtree goes: NodeDeleting clears FSelected as soon as the selected
    // node's turn comes, and afterwards nobody could tell that the selection was inside.
    bool hadSelection =
        view && view->FSelected && (view->FSelected == Node || view->FSelected->HasAsParent(Node));
    // Announce and free the subtree, children before their parent, while each node is still whole.
    std::function<void(TTreeNode*)> destroy = [&](TTreeNode* n) {
        n->FDeleting = true;
        while (!n->FChildren.empty()) {
            TTreeNode* child = n->FChildren.back();
            destroy(child);
            // The child leaves the list after its own destruction, so during its OnDeletion it
            // still has its place and its parent. By the time the parent is deleted its list is
            // empty, and the destructor frees nothing twice.
            n->FChildren.pop_back();
        }
        if (view)
            view->NodeDeleting(n);
        --FCount;
        delete n;
    };
    // Taken out of the siblings before the events start. Index keeps the old place, which is where
    // the next sibling stands from now on; NodeRemoved relies on that.
    siblings.erase(siblings.begin() + index);
    destroy(Node);
    if (parent)
        parent->ChildrenChanged();
    if (view)
        view->NodeRemoved(parent, index, hadSelection);
}

void TTreeNodes::Clear() {
    if (FRoots.empty())
        return;
    // Dropping the selection first makes Remove see none, so it does not hop from root to root
    // with an OnChange for each.
    if (FOwner)
        FOwner->FSelected = nullptr;
    BeginUpdate();
    while (!FRoots.empty())
        Remove(FRoots.back());
    EndUpdate();
}

void TTreeNodes::BeginUpdate() {
    ++FUpdateCount;
}

void TTreeNodes::EndUpdate() {
    // Brackets nest, and the refresh waits for the outermost one. An EndUpdate without a matching
    // BeginUpdate has no effect, as the count does not fall below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner)
        FOwner->NodesChanged();
}

void TTreeNodes::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TTreeNodes*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this)
        return;
    BeginUpdate();
    Clear();
    // The roots are added unsorted, in the order of the source, and each then copies its own
    // subtree through TTreeNode::Assign.
    for (TTreeNode* root : std::vector<TTreeNode*>(src->FRoots))
        InternalAdd(nullptr, static_cast<int>(FRoots.size()), root->FText, root->FData, false)->Assign(root);
    EndUpdate();
}

// ---- TCustomTreeView ----------------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), FNodes(std::make_unique<TTreeNodes>(this)) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    FColor = clWindow;
    // csOpaque fits because Paint begins by filling the whole client area.
    FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque;
}

TCustomTreeView::~TCustomTreeView() {
    // Handlers are not called while the view goes: the form that holds them may be half gone.
    FDestroying = true;
    // The pointers go before the objects they point to. With FEditNode null, deleting the editor
    // cannot turn into a commit to a node, and the nodes are freed last.
    FSelected = nullptr;
    FEditNode = nullptr;
    FPendingEdit = nullptr;
    delete FEdit;
    FEdit = nullptr;
    FNodes.reset();
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTreeView::CreateWnd() {
    TCustomControl::CreateWnd();
    // The bars can be set only once the window exists; earlier calls stop after clamping the
    // scroll positions.
    UpdateScrollBars();
}

// ---- Properties ----

void TCustomTreeView::SetImages(TCustomImageList* Value) {
    if (FImages == Value)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    // Asks to be told when the list is destroyed, so that Notification can drop the pointer. The
    // old list is released from this duty first.
    if (FImages)
        FImages->FreeNotification(this);
    // A full refresh and not just a repaint, because the images take part in the row height and in
    // the width of the content.
    NodesChanged();
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
    if (FStateImages == Value)
        return;
    if (FStateImages)
        FStateImages->RemoveFreeNotification(this);
    FStateImages = Value;
    if (FStateImages)
        FStateImages->FreeNotification(this);
    NodesChanged();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        if (AComponent == FEdit) {
            // The editor can be destroyed from outside this class. Forgetting the edited node as
            // well ends the editing state, since IsEditing looks at that pointer alone.
            FEdit = nullptr;
            FEditNode = nullptr;
        }
        if (AComponent == FImages) {
            FImages = nullptr;
            NodesChanged();
        }
        if (AComponent == FStateImages) {
            FStateImages = nullptr;
            NodesChanged();
        }
    }
}

void TCustomTreeView::SetShowLines(bool Value) {
    if (FShowLines != Value) {
        FShowLines = Value;
        Invalidate();
    }
}

void TCustomTreeView::SetShowRoot(bool Value) {
    if (FShowRoot != Value) {
        FShowRoot = Value;
        // Showing the root column moves the content right by one indent, so the scroll range
        // changes too; lines and buttons merely need a repaint.
        NodesChanged();
    }
}

void TCustomTreeView::SetShowButtons(bool Value) {
    if (FShowButtons != Value) {
        FShowButtons = Value;
        Invalidate();
    }
}

void TCustomTreeView::SetHideSelection(bool Value) {
    if (FHideSelection != Value) {
        FHideSelection = Value;
        Invalidate();
    }
}

void TCustomTreeView::SetReadOnly(bool Value) {
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    // Text typed so far is dropped, as a read-only tree may not take it over.
    if (Value && IsEditing())
        EndEdit(true);
}

void TCustomTreeView::SetRowSelect(bool Value) {
    if (FRowSelect != Value) {
        FRowSelect = Value;
        Invalidate();
    }
}

void TCustomTreeView::SetIndent(int Value) {
    Value = std::max(0, Value);
    if (FIndent != Value) {
        FIndent = Value;
        NodesChanged();
    }
}

void TCustomTreeView::SetSortType(TSortType Value) {
    if (FSortType == Value)
        return;
    FSortType = Value;
    // Sorts at once where there is something to sort by: stData needs OnCompare, stText and stBoth
    // can fall back on the text. Switching to stNone leaves the present order.
    if (((Value == stData || Value == stBoth) && OnCompare) || Value == stText || Value == stBoth)
        AlphaSort(true);
}

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is a window style set in CreateParams, so an existing window has to be created
    // anew to show the change.
    if (HandleAllocated())
        RecreateWnd();
}

// ---- Rows and geometry ----

const std::vector<TTreeNode*>& TCustomTreeView::Rows() const {
    // Flattens the tree on demand: a node, then its children if it is expanded. The result is one
    // shared vector that is refilled in place, so a reference to it must not be used across a
    // change of the tree.
    if (!FRowsValid) {
        FRows.clear();
        std::function<void(const std::vector<TTreeNode*>&)> add = [&](const std::vector<TTreeNode*>& nodes) {
            for (TTreeNode* n : nodes) {
                FRows.push_back(n);
                if (n->FExpanded)
                    add(n->FChildren);
            }
        };
        if (FNodes)
            add(FNodes->FRoots);
        FRowsValid = true;
    }
    return FRows;
}

int TCustomTreeView::RowOf(const TTreeNode* Node) const {
    // Gives -1 for null and for a node below a collapsed parent; callers treat that as nothing to
    // show.
    if (!Node)
        return -1;
    const auto& rows = Rows();
    auto it = std::find(rows.begin(), rows.end(), Node);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

int TCustomTreeView::RowHeight() const {
    int h = MeasuringCanvas(Font()).TextHeight("Wg") + 3;
    if (FImages)
        h = std::max(h, FImages->Height());
    if (FStateImages)
        h = std::max(h, FStateImages->Height());
    // At least 1, since GetNodeAt and VisibleRowCount divide by this height.
    return std::max(1, h);
}

int TCustomTreeView::VisibleRowCount() const {
    // Counts whole rows: 97 pixels at 16 a row give 6, though Paint also draws the cut-off
    // seventh. The minimum of 1 keeps paging and scrolling moving in a very low window.
    return std::max(1, ClientHeight() / RowHeight());
}

TRect TCustomTreeView::RowRect(int Row) const {
    // Row counts from the top of the window, so callers subtract FTopRow first.
    int h = RowHeight();
    return TRect(0, Row * h, ClientWidth(), (Row + 1) * h);
}

int TCustomTreeView::ContentLeft(const TTreeNode* Node) const {
    // With an indent of 19, the root column shown and a scroll of 10, a node at level 2 starts at
    // 3 * 19 - 10 = 47.
    return (Node->Level() + (FShowRoot ? 1 : 0)) * FIndent - FScrollX;
}

bool TCustomTreeView::HasButtonColumn(const TTreeNode* Node) const {
    // Without ShowRoot the content of a root node starts at the left edge and leaves no space for
    // a button or a line.
    return FShowRoot || Node->FParent != nullptr;
}

int TCustomTreeView::ButtonCentre(const TTreeNode* Node) const {
    // The middle of the indent column just left of the content: for content at 47 and an indent of
    // 19 this is 47 - 19 + 9 = 37. The lines and the button share this centre.
    return ContentLeft(Node) - FIndent + FIndent / 2;
}

TRect TCustomTreeView::ButtonRect(const TTreeNode* Node, const TRect& Row) const {
    int cx = ButtonCentre(Node);
    int cy = (Row.Top + Row.Bottom) / 2;
    return TRect(cx - kButtonSize / 2, cy - kButtonSize / 2, cx - kButtonSize / 2 + kButtonSize,
                 cy - kButtonSize / 2 + kButtonSize);
}

TRect TCustomTreeView::StateIconRect(const TTreeNode* Node, const TRect& Row) const {
    int x = ContentLeft(Node);
    // Without state images the rectangle has no width, so its Right still serves as the left edge
    // of the icon. IconRect does the same for the label, which lets hit tests and drawing use one
    // chain of rectangles.
    if (!FStateImages)
        return TRect(x, Row.Top, x, Row.Bottom);
    int top = Row.Top + (Row.Height() - FStateImages->Height()) / 2;
    return TRect(x, top, x + FStateImages->Width(), top + FStateImages->Height());
}

TRect TCustomTreeView::IconRect(const TTreeNode* Node, const TRect& Row) const {
    int x = StateIconRect(Node, Row).Right;
    if (!FImages)
        return TRect(x, Row.Top, x, Row.Bottom);
    int top = Row.Top + (Row.Height() - FImages->Height()) / 2;
    return TRect(x, top, x + FImages->Width(), top + FImages->Height());
}

int TCustomTreeView::TextWidthOf(const TTreeNode* Node) const {
    // The width is measured on first use and kept in the node; SetText and a font change set it
    // back to -1.
    if (Node->FTextWidth < 0)
        Node->FTextWidth = MeasuringCanvas(Font()).TextWidth(Node->FText);
    return Node->FTextWidth;
}

TRect TCustomTreeView::LabelRect(const TTreeNode* Node, const TRect& Row) const {
    int x = IconRect(Node, Row).Right + (FImages ? 1 : 0);
    // The 4 extra pixels are a margin of 2 on either side of the text; DrawLabel starts 2 pixels
    // in.
    return TRect(x, Row.Top, x + TextWidthOf(Node) + 4, Row.Bottom);
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
    // The bounds are tested first because dividing a small negative Y would round to 0 and hit the
    // top row.
    if (X < 0 || X >= ClientWidth() || Y < 0 || Y >= ClientHeight())
        return nullptr;
    int row = FTopRow + Y / RowHeight();
    const auto& rows = Rows();
    return row < static_cast<int>(rows.size()) ? rows[row] : nullptr;
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) const {
    THitTests result = 0;
    if (X < 0)
        result |= htToLeft;
    else if (X >= ClientWidth())
        result |= htToRight;
    if (Y < 0)
        result |= htAbove;
    else if (Y >= ClientHeight())
        result |= htBelow;
    // Outside the client area the answer is the direction alone, possibly two flags at once, such
    // as above and to the left.
    if (result)
        return result;
    TTreeNode* node = GetNodeAt(X, Y);
    if (!node)
        return htNowhere;
    TRect row = RowRect(RowOf(node) - FTopRow);
    int content = ContentLeft(node);
    if (X < content) {
        // The whole indent column before the content counts as the button, not just the drawn box.
        // At level 1 with an indent of 19 the content starts at 38, so 19 to 37 hit the button and
        // anything left of that is indent.
        bool onButton = FShowButtons && HasButtonColumn(node) && node->FHasChildren && X >= content - FIndent;
        return onButton ? htOnButton : htOnIndent;
    }
    TRect state = StateIconRect(node, row), icon = IconRect(node, row), label = LabelRect(node, row);
    if (X < state.Right)
        return htOnItem | htOnStateIcon;
    if (X < icon.Right)
        return htOnItem | htOnIcon;
    if (X >= label.Left && X < label.Right)
        return htOnItem | htOnLabel;
    return htOnRight;
}

TTreeNode* TCustomTreeView::TopItem() const {
    const auto& rows = Rows();
    return FTopRow < static_cast<int>(rows.size()) ? rows[FTopRow] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
    int row = RowOf(Value);
    if (row >= 0)
        SetTopRow(row);
}

// ---- Changes ----

void TCustomTreeView::NodesChanged() {
    // Done before the early return, so that rows looked up inside an update are already the new
    // ones even though the window is refreshed later.
    FRowsValid = false;
    if (FDestroying || (FNodes && FNodes->FUpdateCount > 0))
        return;
    UpdateScrollBars();
    if (IsEditing())
        PlaceEditor();
    Invalidate();
}

void TCustomTreeView::NodeChanged(TTreeNode* Node) {
    if (FDestroying || (FNodes && FNodes->FUpdateCount > 0))
        return;
    // The order of rows is unchanged here, but a longer or shorter label may alter the content
    // width. Nodes under a collapsed parent do not add to that width.
    if (Node->IsVisible())
        UpdateScrollBars();
    Invalidate();
}

void TCustomTreeView::NodeDeleting(TTreeNode* Node) {
    // The node is about to be freed, so each pointer the view holds to it is dropped before the
    // OnDeletion handler runs. An open edit is cancelled, not committed.
    if (Node == FPendingEdit)
        CancelPendingEdit();
    if (Node == FEditNode)
        EndEdit(true);
    if (Node == FSelected)
        FSelected = nullptr;
    if (!FDestroying)
        Delete(Node);
}

void TCustomTreeView::NodeRemoved(TTreeNode* Parent, int Index, bool HadSelection) {
    // Cleared before OnChange below, whose handler may ask for rows; the old list still holds the
    // freed nodes.
    FRowsValid = false;
    if (HadSelection && !FDestroying) {
        // The selection moves to a neighbour of the deleted branch: the next sibling, else the previous
        // one, else the parent.
        const auto& siblings = FNodes->SiblingsOf(Parent);
        // After the erase, Index is the place of the former next sibling. With A, B, C and B
        // deleted, entry 1 is C; with C deleted, index 2 is past the end and entry 1, B, is taken.
        // OnChanging is not asked, since the old selection is gone anyway.
        TTreeNode* next = Index < static_cast<int>(siblings.size()) ? siblings[Index]
                          : Index > 0                               ? siblings[Index - 1]
                                                                    : Parent;
        FSelected = next;
        if (next)
            Change(next);
    }
    NodesChanged();
}

bool TCustomTreeView::DoExpand(TTreeNode* Node, bool Value) {
    if (!Node || Node->FExpanded == Value)
        return false;
    if (Value) {
        if (!Node->FHasChildren && Node->FChildren.empty())
            return false;
        // The handler may fill in the children at this point, which is why a node can claim
        // children it does not have yet, and why the list is tested again below.
        if (!CanExpand(Node))
            return false;
        if (Node->FChildren.empty()) {
            // Nothing came to show: the button goes.
            Node->FHasChildren = false;
            NodesChanged();
            return false;
        }
        Node->FExpanded = true;
        NodesChanged();
        Expand(Node);
        return true;
    }
    if (!CanCollapse(Node))
        return false;
    Node->FExpanded = false;
    // The editor would otherwise stay open over a label that no longer has a row. The text is
    // committed.
    if (FEditNode && FEditNode->HasAsParent(Node))
        EndEdit(false);
    // A selection inside the branch moves to the collapsing node, unless OnChanging refuses; then
    // it stays where it is, without a row.
    if (FSelected && FSelected->HasAsParent(Node) && CanChange(Node)) {
        FSelected = Node;
        Change(Node);
    }
    // Collapsing hides just the rows below the node, so its own row number is the same before and
    // after. If it lies above the window, the view scrolls until the node is the top row.
    int row = RowOf(Node);
    NodesChanged();
    if (row >= 0 && row < FTopRow)
        SetTopRow(row);
    Collapse(Node);
    return true;
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
    if (Value && Value->FOwner != FNodes.get())
        return;
    if (Value == FSelected) {
        // Selecting the selected node again fires no events but still opens its parents and
        // scrolls to it.
        if (Value)
            Value->MakeVisible();
        return;
    }
    if (!Value) {
        // Clearing the selection asks and reports to no handler.
        FSelected = nullptr;
        Invalidate();
        return;
    }
    if (!CanChange(Value))
        return;
    // Set before MakeVisible, so handlers that run while parents open already see the new
    // selection; OnChange comes last, when the view is in its final state.
    FSelected = Value;
    Value->MakeVisible();
    Invalidate();
    Change(Value);
}

void TCustomTreeView::SelectByUser(TTreeNode* Node) {
    if (!Node)
        return;
    if (Node == FSelected) {
        Node->MakeVisible();
        return;
    }
    if (!CanChange(Node))
        return;
    TTreeNode* old = FSelected;
    FSelected = Node;
    if (FAutoExpand) {
        // Closes the branch left behind, but not when the new node lies inside it, as that would
        // hide the node just chosen. The selection has already moved, so closing the old node does
        // not pull it back.
        if (old && old != Node && !Node->HasAsParent(old))
            DoExpand(old, false);
        DoExpand(Node, true);
    }
    Node->MakeVisible();
    Invalidate();
    Change(Node);
}

void TCustomTreeView::AlphaSort(bool Recurse) {
    if (!FNodes)
        return;
    SortSiblings(FNodes->FRoots, Recurse);
    NodesChanged();
}

void TCustomTreeView::SortSiblings(std::vector<TTreeNode*>& Siblings, bool Recurse) {
    // Stable, so nodes that compare equal keep their order. OnCompare has to give a consistent
    // order, as the standard sort requires.
    std::stable_sort(Siblings.begin(), Siblings.end(),
                     [this](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b) < 0; });
    FRowsValid = false;
    if (Recurse)
        for (TTreeNode* n : Siblings)
            SortSiblings(n->FChildren, true);
}

void TCustomTreeView::FullExpand() {
    // One refresh at the end instead of one for each node that opens; the expand events still come
    // one by one.
    FNodes->BeginUpdate();
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNextSibling())
        n->Expand(true);
    FNodes->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
    FNodes->BeginUpdate();
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNextSibling())
        n->Collapse(true);
    FNodes->EndUpdate();
}

// ---- Events ----

bool TCustomTreeView::CanChange(TTreeNode* Node) {
    // Without a handler the change goes ahead; a handler refuses it by setting the flag to false.
    // The other questions to handlers below work alike.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, Node, allow);
    return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
    if (OnChange)
        OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, Node, allow);
    return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
    if (OnExpanded)
        OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
    bool allow = true;
    if (OnCollapsing)
        OnCollapsing(this, Node, allow);
    return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
    if (OnCollapsed)
        OnCollapsed(this, Node);
}

bool TCustomTreeView::CanEdit(TTreeNode* Node) {
    bool allow = true;
    if (OnEditing)
        OnEditing(this, Node, allow);
    return allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, std::string& S) {
    if (OnEdited)
        OnEdited(this, Node, S);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
    if (OnDeletion)
        OnDeletion(this, Node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
    if (OnGetImageIndex)
        OnGetImageIndex(this, Node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
    if (OnGetSelectedIndex)
        OnGetSelectedIndex(this, Node);
}

int TCustomTreeView::CompareNodes(TTreeNode* Node1, TTreeNode* Node2) {
    // A handler replaces the text comparison entirely, whatever the sort type. If it leaves the
    // result at 0 the two nodes count as equal.
    if (OnCompare) {
        int result = 0;
        OnCompare(this, Node1, Node2, 0, result);
        return result;
    }
    return AnsiCompareText(Node1->FText, Node2->FText);
}

// ---- Editing ----

bool TCustomTreeView::IsEditing() const {
    return FEditNode != nullptr;
}

TCustomEdit* TCustomTreeView::EditControl() const {
    return FEditNode ? FEdit : nullptr;
}

bool TCustomTreeView::StartEdit(TTreeNode* Node) {
    // Any rename still waiting for its timer is dropped, so it cannot start a second edit later.
    CancelPendingEdit();
    if (!Node || Node->FOwner != FNodes.get() || FReadOnly)
        return false;
    if (IsEditing())
        EndEdit(false);
    if (!CanEdit(Node) || Node->FDeleting)
        return false;
    // The row has to exist and be in the window before PlaceEditor can put the editor over it.
    Node->MakeVisible();
    if (!FEdit) {
        FEdit = new TTreeViewEdit(this);
        FEdit->SetParent(this);
    }
    // Set before PlaceEditor, which does nothing without an edited node. From here on IsEditing is
    // true.
    FEditNode = Node;
    FEdit->Font()->Assign(Font());
    FEdit->SetTextProp(Node->FText);
    PlaceEditor();
    FEdit->SetVisible(true);
    if (FEdit->CanFocus())
        FEdit->SetFocus();
    FEdit->SelectAll();
    return true;
}

void TCustomTreeView::PlaceEditor() {
    if (!FEdit || !FEditNode)
        return;
    int row = RowOf(FEditNode);
    if (row < 0)
        return;
    TRect label = LabelRect(FEditNode, RowRect(row - FTopRow));
    // Leaves room to type: a label of 30 pixels gives max(46, 48) = 48. The right edge of the
    // window limits that, so with 31 pixels left the editor is 31 wide, but it does not get
    // narrower than 16.
    int width = std::max(label.Width() + 16, 48);
    width = std::max(16, std::min(width, ClientWidth() - label.Left));
    FEdit->SetBounds(label.Left, label.Top, width, label.Height());
}

void TCustomTreeView::EndEdit(bool Cancel) {
    if (!FEditNode || !FEdit)
        return;
    TTreeNode* node = FEditNode;
    // Cleared first, because moving the focus below makes the editor's DoExit run; with no edited
    // node left it does not call back in here and commit a second time.
    FEditNode = nullptr;
    std::string text = FEdit->Text();
    bool hadFocus = FEdit->Focused();
    // The focus returns to the tree before the editor is hidden, so the keyboard stays with the
    // tree. If the focus has already gone elsewhere it is not fetched back.
    if (hadFocus && CanFocus())
        SetFocus();
    FEdit->SetVisible(false);
    if (!Cancel && !node->FDeleting) {
        // OnEdited gets the text by reference and may change it; what it leaves is what the node
        // takes. SetText then sorts the node into place where needed.
        Edit(node, text);
        node->SetText(text);
    }
    Invalidate();
}

void TCustomTreeView::CancelPendingEdit() {
    FPendingEdit = nullptr;
    // A window timer keeps firing until it is killed, so the timer handler comes through here as
    // well.
    if (HandleAllocated())
        KillTimer(WindowHandle(), kEditTimer);
}

// ---- Scrolling ----

int TCustomTreeView::MaxTopRow() const {
    // The highest top row that still fills the window: 20 rows with 8 visible give 12. Zero when
    // all rows fit.
    return std::max(0, static_cast<int>(Rows().size()) - VisibleRowCount());
}

int TCustomTreeView::ContentWidth() const {
    int width = 0;
    int h = RowHeight();
    for (TTreeNode* n : Rows())
        width = std::max(width, LabelRect(n, TRect(0, 0, 0, h)).Right + FScrollX);
    return width;
}

void TCustomTreeView::UpdateScrollBars() {
    // Showing or hiding a bar changes the client size and can lead back here through Resize; the
    // flag stops that recursion.
    if (FUpdatingScrollBars)
        return;
    FUpdatingScrollBars = true;
    // Each bar takes room from the other's direction: settle twice.
    for (int pass = 0; pass < 2; ++pass) {
        int rows = static_cast<int>(Rows().size());
        int maxTop = MaxTopRow();
        // Rows may have gone since the last call, so the position is brought back into range
        // before anything reads it.
        FTopRow = std::clamp(FTopRow, 0, maxTop);
        int width = ContentWidth();
        int maxX = std::max(0, width - ClientWidth());
        FScrollX = std::clamp(FScrollX, 0, maxX);
        if (!HandleAllocated())
            break;
        TScrollInfo v;
        v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        v.nMax = std::max(0, rows - 1);
        // With 20 rows and 8 visible the range ends at 19 and the page is 8, so the bar's last
        // position is 19 - 8 + 1 = 12, the same as MaxTopRow. When everything fits, the page is
        // made larger than the range, which leaves the bar nothing to scroll.
        v.nPage = static_cast<uint32_t>(maxTop > 0 ? VisibleRowCount() : rows + 1);
        v.nPos = FTopRow;
        SetScrollInfo(WindowHandle(), SB_VERT, v, true);
        TScrollInfo hz;
        hz.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        hz.nMax = std::max(0, width - 1);
        hz.nPage = static_cast<uint32_t>(maxX > 0 ? ClientWidth() : width + 1);
        hz.nPos = FScrollX;
        SetScrollInfo(WindowHandle(), SB_HORZ, hz, true);
    }
    FUpdatingScrollBars = false;
}

void TCustomTreeView::SetTopRow(int Value) {
    Value = std::clamp(Value, 0, MaxTopRow());
    if (Value == FTopRow)
        return;
    FTopRow = Value;
    if (HandleAllocated())
        SetScrollPos(WindowHandle(), SB_VERT, Value, true);
    // The editor is a child control with a place of its own and does not move with the painted
    // rows, so it has to be put back over its label.
    if (IsEditing())
        PlaceEditor();
    Invalidate();
}

void TCustomTreeView::SetScrollX(int Value) {
    Value = std::clamp(Value, 0, std::max(0, ContentWidth() - ClientWidth()));
    if (Value == FScrollX)
        return;
    FScrollX = Value;
    if (HandleAllocated())
        SetScrollPos(WindowHandle(), SB_HORZ, Value, true);
    if (IsEditing())
        PlaceEditor();
    Invalidate();
}

void TCustomTreeView::MakeRowVisible(int Row) {
    if (Row < 0)
        return;
    // Scrolls no further than needed: with rows 0 to 5 in the window, row 8 makes the top row 8 -
    // 6 + 1 = 3, so it becomes the last whole row.
    if (Row < FTopRow)
        SetTopRow(Row);
    else if (Row >= FTopRow + VisibleRowCount())
        SetTopRow(Row - VisibleRowCount() + 1);
}

void TCustomTreeView::ScrollMessage(bool Vertical, int Code) {
    int pos = Vertical ? FTopRow : FScrollX;
    int line = Vertical ? 1 : std::max(1, FIndent);
    int page = Vertical ? std::max(1, VisibleRowCount()) : std::max(1, ClientWidth());
    // The horizontal limit is the full content width; SetScrollX then clamps to what is left
    // beyond the window.
    const int last = Vertical ? MaxTopRow() : ContentWidth();
    if (!ScrollRequestPosition(WindowHandle(), Vertical ? SB_VERT : SB_HORZ, Code, line, page, 0, last, pos))
        return;
    if (Vertical)
        SetTopRow(pos);
    else
        SetScrollX(pos);
}

void TCustomTreeView::Resize() {
    // The row and scroll positions are settled for the new size first, since PlaceEditor reads
    // them.
    UpdateScrollBars();
    if (IsEditing())
        PlaceEditor();
    TCustomControl::Resize();
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // A handler that deals with the wheel in the base class takes precedence. Otherwise the tree
    // claims the message even at either end, where SetTopRow clamps and nothing moves.
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    SetTopRow(FTopRow - WheelScrollLines(WheelDelta));
    return true;
}

// ---- Painting ----

void TCustomTreeView::PaintBackground(TCanvas& Canvas, const TRect& Rect) {
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(Rect);
}

void TCustomTreeView::Paint() {
    TCanvas& c = *Canvas();
    PaintBackground(c, ClientRect());
    const auto& rows = Rows();
    int height = ClientHeight();
    for (int r = FTopRow; r < static_cast<int>(rows.size()); ++r) {
        TRect row = RowRect(r - FTopRow);
        // Stops at the first row that starts below the window; a row that is partly visible is
        // still drawn.
        if (row.Top >= height)
            break;
        DrawNode(c, rows[r], row);
    }
}

void TCustomTreeView::DrawNode(TCanvas& Canvas, TTreeNode* Node, const TRect& Row) {
    // The node being edited is not highlighted, as the editor covers its label. HideSelection
    // removes the highlight while the focus is elsewhere.
    bool selected = Node == FSelected && (Focused() || !FHideSelection) && Node != FEditNode;
    bool focused = Node == FSelected && Focused();
    if (FRowSelect && selected) {
        Canvas.Brush()->SetStyle(bsSolid);
        Canvas.Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
        Canvas.FillRect(Row);
    }
    // Lines come before the button, whose filled box then covers the dots that run through it.
    if (FShowLines)
        DrawLines(Canvas, Node, Row);
    if (FShowButtons && HasButtonColumn(Node) && Node->FHasChildren)
        DrawButton(Canvas, ButtonRect(Node, Row), Node->FExpanded);
    if (FStateImages && Node->FStateIndex >= 0) {
        TRect s = StateIconRect(Node, Row);
        FStateImages->Draw(&Canvas, s.Left, s.Top, Node->FStateIndex, Enabled());
    }
    if (FImages) {
        int index;
        if (Node == FSelected) {
            // The handler may set the node's index on this call, so the field is read afterwards.
            GetSelectedIndex(Node);
            index = Node->FSelectedIndex;
        } else {
            GetImageIndex(Node);
            index = Node->FImageIndex;
        }
        TRect i = IconRect(Node, Row);
        FImages->Draw(&Canvas, i.Left, i.Top, index, Enabled());
    }
    DrawLabel(Canvas, Node, LabelRect(Node, Row), selected, focused);
}

void TCustomTreeView::DrawLines(TCanvas& Canvas, TTreeNode* Node, const TRect& Row) {
    TColor color = ColorToRGB(clGray);
    int mid = (Row.Top + Row.Bottom) / 2;
    if (HasButtonColumn(Node)) {
        int cx = ButtonCentre(Node);
        DottedHorizontal(Canvas, cx, ContentLeft(Node) - 1, mid, color);
        // A first root has nothing above it, so its line starts at the middle; a last sibling's
        // line ends there, with + 1 because the lower end is not drawn. Others run through the
        // full height and meet the rows next to them.
        int top = (Node->FParent || Node->GetPrevSibling()) ? Row.Top : mid;
        int bottom = Node->GetNextSibling() ? Row.Bottom : mid + 1;
        DottedVertical(Canvas, cx, top, bottom, color);
    }
    // Continues the line of each ancestor that still has a sibling further down, in that
    // ancestor's own column.
    for (TTreeNode* a = Node->FParent; a; a = a->FParent)
        if (HasButtonColumn(a) && a->GetNextSibling())
            DottedVertical(Canvas, ButtonCentre(a), Row.Top, Row.Bottom, color);
}

void TCustomTreeView::DrawButton(TCanvas& Canvas, const TRect& Box, bool Expanded) {
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(Box);
    Canvas.Brush()->SetColor(clGray);
    Canvas.FrameRect(Box);
    Canvas.Pen()->SetColor(clWindowText);
    Canvas.Pen()->SetStyle(psSolid);
    Canvas.Pen()->SetWidth(1);
    int cx = (Box.Left + Box.Right) / 2, cy = (Box.Top + Box.Bottom) / 2;
    // The strokes keep 2 pixels from the frame. In a box from 0 to 9 the centre is 4; the upright
    // stroke is what turns the minus into a plus.
    Canvas.MoveTo(Box.Left + 2, cy);
    Canvas.LineTo(Box.Right - 2, cy);
    if (!Expanded) {
        Canvas.MoveTo(cx, Box.Top + 2);
        Canvas.LineTo(cx, Box.Bottom - 2);
    }
}

void TCustomTreeView::DrawLabel(TCanvas& Canvas, TTreeNode* Node, const TRect& LabelRect, bool Selected,
                                bool Focused) {
    Canvas.Font()->Assign(Font());
    Canvas.Brush()->SetStyle(bsSolid);
    if (Selected) {
        // The parameter hides the method of the same name, hence the this->. A selected label in a
        // tree without the focus gets the quieter button colours.
        bool active = this->Focused();
        Canvas.Brush()->SetColor(active ? clHighlight : clBtnFace);
        Canvas.Font()->SetColor(active ? clHighlightText : clBtnText);
        // With RowSelect DrawNode has already filled the whole row in the same colour.
        if (!FRowSelect)
            Canvas.FillRect(LabelRect);
    } else {
        Canvas.Brush()->SetStyle(bsClear);
    }
    // Comes after the selection colours so that a disabled control shows grey text on a selected
    // label too.
    if (!Enabled())
        Canvas.Font()->SetColor(clGrayText);
    TRect text(LabelRect.Left + 2, LabelRect.Top, LabelRect.Right, LabelRect.Bottom);
    Canvas.TextRect(text, Node->FText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    Canvas.Brush()->SetStyle(bsSolid);
    if (Focused && Node != FEditNode) {
        Canvas.Brush()->SetColor(Color());
        Canvas.Font()->SetColor(clWindowText);
        Canvas.DrawFocusRect(FRowSelect ? TRect(0, LabelRect.Top, ClientWidth(), LabelRect.Bottom)
                                        : LabelRect);
    }
}

// ---- Input ----

void TCustomTreeView::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        ScrollMessage(Message.Msg == WM_VSCROLL, LOWORD(Message.WParam));
        Message.Result = 0;
        return;
    case WM_TIMER:
        if (Message.WParam == kEditTimer) {
            // Kept in a local, because CancelPendingEdit clears the field. The edit starts only if
            // the node is still selected and the tree still has the focus.
            TTreeNode* node = FPendingEdit;
            CancelPendingEdit();
            if (node && node == FSelected && Focused())
                StartEdit(node);
            return;
        }
        break;
    case CM_FONTCHANGED:
        // The base goes first, so measuring uses the new font. Each node's width is dropped, also
        // in collapsed branches, which would otherwise open later with widths from the old font.
        TCustomControl::Dispatch(Message);
        for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext())
            n->FTextWidth = -1;
        NodesChanged();
        return;
    case CM_ENABLEDCHANGED:
        TCustomControl::Dispatch(Message);
        Invalidate();
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    CancelPendingEdit();
    // Read before the focus is taken: the click that brings the focus to the tree must not also
    // start a rename.
    bool hadFocus = Focused();
    if (CanFocus() && !Focused())
        SetFocus();
    if (Button == mbLeft) {
        THitTests hit = GetHitTestInfoAt(X, Y);
        TTreeNode* node = GetNodeAt(X, Y);
        if (node && (hit & htOnButton)) {
            DoExpand(node, !node->FExpanded);
        } else if (node && ((hit & htOnItem) || FRowSelect)) {
            // The first press of the double click has already selected the node, so the second
            // just opens or closes it.
            if (Shift & ssDouble) {
                if (node->FHasChildren)
                    DoExpand(node, !node->FExpanded);
            } else {
                bool wasSelected = node == FSelected;
                SelectByUser(node);
                // A second, slower click on the selected label renames it (see MouseUp).
                if (wasSelected && hadFocus && (hit & htOnLabel) && !FReadOnly)
                    FPendingEdit = node;
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FPendingEdit) {
        if (GetNodeAt(X, Y) == FPendingEdit && (GetHitTestInfoAt(X, Y) & htOnLabel) && HandleAllocated())
            SetTimer(WindowHandle(), kEditTimer, GetDoubleClickTime());
        else
            FPendingEdit = nullptr;
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomTreeView::DblClick() {
    CancelPendingEdit();
    TCustomControl::DblClick();
}

void TCustomTreeView::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // The base class offers the key to its handlers first; one that sets it to 0 has used it up.
    if (Key == 0)
        return;
    const auto& rows = Rows();
    if (rows.empty())
        return;
    int last = static_cast<int>(rows.size()) - 1;
    TTreeNode* cur = FSelected;
    int row = RowOf(cur);
    // One row less than fits, so a row of the old page stays in sight. With 8 visible rows, Page
    // Down from row 10 goes to row 17.
    int page = std::max(1, VisibleRowCount() - 1);
    TTreeNode* target = nullptr;
    switch (Key) {
    case VK_UP:
        // A row of -1 means no selection, or one without a row; both arrows then start at the
        // first row.
        target = rows[row < 0 ? 0 : std::max(0, row - 1)];
        break;
    case VK_DOWN:
        target = rows[row < 0 ? 0 : std::min(last, row + 1)];
        break;
    case VK_HOME:
        target = rows.front();
        break;
    case VK_END:
        target = rows.back();
        break;
    case VK_PRIOR:
        target = rows[std::max(0, (row < 0 ? 0 : row) - page)];
        break;
    case VK_NEXT:
        target = rows[std::min(last, (row < 0 ? 0 : row) + page)];
        break;
    case VK_LEFT:
        // Left closes an open branch first and on the next press moves to the parent; Right opens
        // a branch and then steps to its first child.
        if (cur && cur->FExpanded && !cur->FChildren.empty())
            DoExpand(cur, false);
        else if (cur && cur->FParent)
            target = cur->FParent;
        break;
    case VK_RIGHT:
        if (cur && cur->FHasChildren && !cur->FExpanded)
            DoExpand(cur, true);
        else if (cur && cur->FExpanded && !cur->FChildren.empty())
            target = cur->FChildren.front();
        break;
    case VK_ADD:
        if (cur)
            DoExpand(cur, true);
        break;
    case VK_SUBTRACT:
        if (cur)
            DoExpand(cur, false);
        break;
    case VK_MULTIPLY:
        if (cur) {
            FNodes->BeginUpdate();
            cur->Expand(true);
            FNodes->EndUpdate();
        }
        break;
    case VK_F2:
        if (cur)
            StartEdit(cur);
        break;
    default:
        return;
    }
    Key = 0;
    // With nothing selected, each handled key without a target of its own selects the first row.
    // No branch was opened or closed in that case, so the row list fetched above still holds.
    if (!cur && !target)
        target = rows.front();
    if (target)
        SelectByUser(target);
}

void TCustomTreeView::DoEnter() {
    // The highlight and the focus frame depend on the focus, so the tree repaints on entering and
    // on leaving.
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomTreeView::DoExit() {
    // A rename waiting for its timer must not open an editor after the user has moved on.
    CancelPendingEdit();
    Invalidate();
    TCustomControl::DoExit();
}

} // namespace plat
