// Layout loading: building documents (embedded ones first), then binding them to the owner by name.
#include "engine/LayoutReader.hpp"

#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/LayoutNodes.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

// A layout embedding itself, directly or not, would never end.
constexpr size_t kMaxDepth = 16;

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

// The first candidate that exists wins, so their order matters. An empty result means no file was
// found, which differs from a file with empty text.
std::optional<std::string> readLayoutText(const std::string& name)
{
    auto& fu = FileUtils::getInstance();
    for (const auto& candidate : LayoutReader::fileCandidates(name))
        if (fu.isFileExist(candidate))
            return fu.getStringFromFile(candidate);
    return std::nullopt;
}

// Parsed layout files by name: a battle puts up the same few layouts for every monster and every
// hit. They are dropped with the file look-ups (new search paths, a download, a write).
class ParsedLayouts {
public:
    // Null when no file of that name is found; a file that does not parse throws as the parser does.
    std::shared_ptr<const LayoutFileData> get(const std::string& name)
    {
        auto& files = FileUtils::getInstance();
        // Taken before the file is read, so that a change while reading or parsing shows when the
        // result is about to be stored.
        const uint64_t generation = files.lookupGeneration();
        {
            // The lock covers the look-up but not the reading and parsing, so a slow file does not
            // hold up other threads. Two threads may then parse the same file; emplace keeps the
            // first result and both callers get usable data.
            std::lock_guard lock(mutex_);
            if (generation_ != generation) {
                // Drops only the cache's own references; a build still under way keeps its data
                // through its shared_ptr.
                parsed_.clear();
                generation_ = generation;
            }
            if (auto it = parsed_.find(name); it != parsed_.end())
                return it->second;
        }
        auto text = readLayoutText(name);
        if (!text)
            return nullptr;
        auto data = std::make_shared<const LayoutFileData>(parseLayoutFile(*text));
        std::lock_guard lock(mutex_);
        // Stores the data only if nothing changed meanwhile. With generation 7 at the start and 8
        // now, the caller still gets the data but the next call reads the file again. generation_
        // is compared as well, since another thread may have moved the cache on.
        if (generation_ == generation && files.lookupGeneration() == generation)
            parsed_.emplace(name, data);
        return data;
    }

private:
    // Guards generation_ and parsed_.
    std::mutex mutex_;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, std::shared_ptr<const LayoutFileData>> parsed_;
};

// One cache for all loads, made at the first call; the language makes that first call thread-safe.
ParsedLayouts& parsedLayouts()
{
    static ParsedLayouts cache;
    return cache;
}

// Builds the nodes of one layout and of those embedded in it. Use a new one for each load: after
// an exception stack_ still holds the files that were being built.
class Builder {
public:
    std::vector<LayoutDocument> documents;

    NodePtr buildDocument(const LayoutFileData& data, const std::string& file, Size parentSize)
    {
        // stack_ holds only the files being built right now, so one layout may be embedded twice
        // side by side. If A embeds B and B embeds A, the stack is [A, B] when A turns up again,
        // and this throws. Nesting beyond kMaxDepth gives the same message.
        if (stack_.size() >= kMaxDepth || std::find(stack_.begin(), stack_.end(), file) != stack_.end())
            fail(file, "embeds itself");
        stack_.push_back(file);
        LayoutDocument doc;
        doc.file = file;
        // The pointers lead into data, which must stay alive and unchanged until the tracks are
        // added below.
        std::vector<std::pair<NodePtr, const LayoutNodeData*>> animated;
        doc.root = buildNode(data.root, parentSize, doc, animated, file + " root");
        doc.timelines = TimelineManager::create(doc.root);
        for (const auto& tl : data.timelines) {
            // A text used by several timelines is listed once, so it is bound once and a missing
            // function is warned about once per document.
            for (const auto& cb : tl.callbacks)
                if (std::find(doc.keyframeCallbacks.begin(), doc.keyframeCallbacks.end(), cb.text) == doc.keyframeCallbacks.end())
                    doc.keyframeCallbacks.push_back(cb.text);
            doc.timelines->addTimeline(tl);
        }
        // Rest values are taken now that every node has its properties from the file.
        for (const auto& [node, entry] : animated)
            doc.timelines->addNodeTracks(node, entry->timelines);
        doc.timelines->setAutoPlayTimeline(data.autoPlay);
        // Copied out first, because doc is moved from on the next line.
        NodePtr root = doc.root;
        // Added only when its whole tree is done, so embedded documents come before the one that
        // embeds them and the outermost is last. build and bindDocuments rely on this order.
        documents.push_back(std::move(doc));
        stack_.pop_back();
        return root;
    }

private:
    // Makes the node, applies the entry's properties, then builds the children, whose percentages
    // need the finished size of this node.
    NodePtr buildNode(const LayoutNodeData& e, Size parentSize, LayoutDocument& doc,
                      std::vector<std::pair<NodePtr, const LayoutNodeData*>>& animated, const std::string& where)
    {
        std::optional<Size> size;
        if (e.size)
            size = Size(e.size->x.resolve(parentSize.width), e.size->y.resolve(parentSize.height));
        NodePtr node;
        if (e.kind == LayoutNodeKind::SubLayout) {
            // Keeps the parsed file alive while it is being built, even if the cache is cleared
            // meanwhile.
            std::shared_ptr<const LayoutFileData> sub;
            try {
                sub = parsedLayouts().get(e.file);
            } catch (const std::exception& ex) {
                // The parser's messages give only a path such as "root/2", so the embedded file's
                // name is put in front.
                fail(e.file, ex.what());
            }
            if (!sub)
                fail(where, "cannot read the embedded layout " + e.file);
            // The embedded root resolves against the parent of this entry, not against the entry's
            // size. With a parent 400 wide and an entry size of 100, a root of "50%" is built 200
            // wide with its children placed for that, and then set to 100.
            node = buildDocument(*sub, e.file, parentSize);
            if (size)
                node->setContentSize(*size);
        } else {
            node = createLayoutNode(e, size, where);
        }
        // From here on the entry's properties also go over those an embedded root got from its own
        // file. Those the entry leaves out are kept, except the z-order, which is always set.
        if (!e.name.empty())
            node->setName(e.name);
        if (e.tag != Node::kInvalidTag)
            node->setTag(e.tag);
        if (e.anchor)
            node->setAnchorPoint(*e.anchor);
        if (e.position)
            node->setPosition(e.position->x.resolve(parentSize.width), e.position->y.resolve(parentSize.height));
        if (e.scale)
            node->setScale(e.scale->x, e.scale->y);
        if (e.rotation)
            node->setRotation(*e.rotation);
        if (e.opacity)
            node->setOpacity(static_cast<uint8_t>(*e.opacity));
        if (e.colour)
            node->setColor(*e.colour);
        if (e.visible)
            node->setVisible(*e.visible);
        node->setLocalZOrder(e.z);
        if (!e.outlet.empty())
            doc.outlets.emplace_back(e.outlet, node);
        if (!e.callbacks.empty()) {
            // The parser allows callbacks on buttons only. An unknown event name throws below and
            // fails the whole load.
            auto button = std::dynamic_pointer_cast<ControlButton>(node);
            for (const auto& cb : e.callbacks)
                doc.buttons.push_back({cb.name, button, controlEventsFromNames(cb.events, where)});
        }
        if (!e.timelines.empty())
            animated.emplace_back(node, &e);
        Node& holder = childHolderOf(*node);
        // Read after the size is set; for a scroll view this is the container's size, not that of
        // the view.
        const Size holderSize = holder.getContentSize();
        for (size_t i = 0; i < e.children.size(); ++i) {
            const LayoutNodeData& c = e.children[i];
            NodePtr child = buildNode(c, holderSize, doc, animated,
                                      where + "/" + std::to_string(i) + (c.outlet.empty() ? "" : "(" + c.outlet + ")"));
            // Only a size given in the entry counts; a button that takes its size from elsewhere
            // leaves its captions as they are.
            if (e.kind == LayoutNodeKind::Button && size)
                fitButtonCaption(*child, c, *size);
            holder.addChild(child, c.z);
        }
        return node;
    }

    // Files being built, outermost first.
    std::vector<std::string> stack_;
};

// Hands outlets and keyframe callbacks to the owner and starts the auto-play timelines, document
// by document, embedded ones first.
void bindDocuments(std::vector<LayoutDocument>& documents, LayoutOwner* owner,
                   std::unordered_map<std::string, NodePtr>& outlets)
{
    for (auto& doc : documents) {
        for (const auto& [name, node] : doc.outlets) {
            // A later document replaces an outlet of the same name, so the outermost one stays in
            // the map; the owner is still told of each.
            outlets[name] = node;
            if (owner)
                owner->onAssignOutlet(name, node);
        }
        // Only type 1 calls the owner; without an owner the callbacks stay unbound, silently.
        if (owner) {
            for (const auto& text : doc.keyframeCallbacks) {
                // "1:onHit" splits into the type "1" and the name "onHit", while "2:onHit" is
                // skipped. The parser has made sure there is a colon.
                const auto colon = text.find(':');
                if (text.substr(0, colon) != "1")
                    continue;
                const std::string name = text.substr(colon + 1);
                LayoutCallback fn = owner->resolveCallback(name);
                if (!fn) {
                    logWarning("error!keyframeCallback:" + name);
                    continue;
                }
                // Held weakly so that the callback does not itself keep the root alive; once the
                // root is gone, fn gets a null node.
                std::weak_ptr<Node> root = doc.root;
                doc.timelines->setKeyframeCallback(text, [fn, root] { fn(root.lock().get(), 0); });
            }
        }
        // Started after this document's callbacks are bound, so that keys at its very start find
        // their function.
        if (!doc.timelines->getAutoPlayTimeline().empty())
            doc.timelines->runTimeline(doc.timelines->getAutoPlayTimeline());
    }
}

} // namespace

// LayoutCallbackTable ----------------------------------------------------------------------------

LayoutCallback LayoutCallbackTable::resolveCallback(const std::string& name)
{
    // An unknown name gives an empty function, which the binding code tests for and reports.
    auto it = callbacks_.find(name);
    return it == callbacks_.end() ? LayoutCallback() : it->second;
}

NodePtr LayoutCallbackTable::outlet(const std::string& name) const
{
    auto it = outlets_.find(name);
    return it == outlets_.end() ? nullptr : it->second;
}

// Layout -----------------------------------------------------------------------------------------

bool Layout::playTimeline(const std::string& name, std::function<void()> onDone)
{
    return getTimelineManager()->runTimeline(name, std::move(onDone));
}

NodePtr Layout::getOutlet(const std::string& name) const
{
    auto it = outlets_.find(name);
    return it == outlets_.end() ? nullptr : it->second;
}

void Layout::bindButtons(LayoutOwner* owner, bool unbindFirst)
{
    // All handlers come off before any goes on. A button may have several entries, and removing
    // them in the loop below could take away a handler just added.
    if (unbindFirst)
        for (const auto& doc : documents_)
            for (const auto& b : doc.buttons)
                if (auto button = b.button.lock())
                    button->removeHandlers(b.events);
    for (const auto& doc : documents_) {
        for (const auto& b : doc.buttons) {
            auto button = b.button.lock();
            if (!button)
                continue;
            // Without an owner each callback ends in the warning below.
            LayoutCallback fn = owner ? owner->resolveCallback(b.callback) : LayoutCallback();
            if (!fn) {
                logWarning("layout " + doc.file + ": no function " + b.callback + " for its button; the button does nothing");
                continue;
            }
            button->addHandler(b.events, [fn](ControlButton* sender, int event) { fn(sender, event); });
        }
    }
}

// LayoutReader -----------------------------------------------------------------------------------

std::vector<std::string> LayoutReader::fileCandidates(const std::string& name)
{
    return jsonDescriptionCandidates(name, "layouts");
}

// Returns null on failure, after logging it; a missing file and one that does not parse get
// different messages.
LayoutPtr LayoutReader::load(const std::string& name, LayoutOwner* owner)
{
    std::shared_ptr<const LayoutFileData> data;
    try {
        data = parsedLayouts().get(name);
    } catch (const std::exception& e) {
        logError("layout " + name + ": " + e.what());
        logError("Create CCB Fail:" + name);
        return nullptr;
    }
    if (!data) {
        logError("layout " + name + ": no such file (looked for " + fileCandidates(name).front() + ")");
        logError("Create CCB Fail:" + name);
        return nullptr;
    }
    return build(*data, name, owner);
}

// The given text bypasses the cache, but layouts it embeds are still found by name and cached.
LayoutPtr LayoutReader::loadFromData(std::string_view json, const std::string& name, LayoutOwner* owner)
{
    LayoutFileData data;
    try {
        data = parseLayoutFile(json);
    } catch (const std::exception& e) {
        logError("layout " + name + ": " + e.what());
        logError("Create CCB Fail:" + name);
        return nullptr;
    }
    return build(data, name, owner);
}

// The shared end of load and loadFromData. An exception while building gives null before the owner
// has been told of any outlet.
LayoutPtr LayoutReader::build(const LayoutFileData& data, const std::string& name, LayoutOwner* owner)
{
    Builder builder;
    try {
        builder.buildDocument(data, name, Director::getInstance().getWinSize());
    } catch (const std::exception& e) {
        logError("layout " + name + ": " + e.what());
        logError("Create CCB Fail:" + name);
        return nullptr;
    }
    auto layout = std::make_shared<Layout>();
    layout->name_ = name;
    layout->documents_ = std::move(builder.documents);
    // The outermost document is the last one added, and a successful build adds at least that one.
    layout->root_ = layout->documents_.back().root;
    bindDocuments(layout->documents_, owner, layout->outlets_);
    // Comes after bindDocuments, so the owner has all its outlets when it is asked for the button
    // functions. False, because the buttons are new and have no handlers from an earlier binding.
    layout->bindButtons(owner, false);
    return layout;
}

// For callers that want only the nodes: the Layout is released on return, and with no owner the
// button callbacks stay unbound.
NodePtr LayoutReader::loadWidget(const std::string& name)
{
    auto layout = load(name, nullptr);
    return layout ? layout->getRoot() : nullptr;
}

// Finding nodes ----------------------------------------------------------------------------------

NodePtr findNodeByName(const NodePtr& root, std::string_view name)
{
    if (!root)
        return nullptr;
    // Goes depth first and does not test the root itself. A match deep inside the first child is
    // found before the second child, even if that one matches too.
    for (const auto& c : root->getChildren()) {
        if (c->getName() == name)
            return c;
        if (auto found = findNodeByName(c, name))
            return found;
    }
    return nullptr;
}

// Same walk and order as findNodeByName, by tag.
NodePtr findNodeByTag(const NodePtr& root, int tag)
{
    if (!root)
        return nullptr;
    for (const auto& c : root->getChildren()) {
        if (c->getTag() == tag)
            return c;
        if (auto found = findNodeByTag(c, tag))
            return found;
    }
    return nullptr;
}

} // namespace engine
