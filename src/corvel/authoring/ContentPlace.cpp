/*
 * Turns a live component into the "file: path" text that points back at its JSON. The path comes
 * from climbing the parent links to the root and noting the sibling index at each step. The root
 * then settles the prefix: a template's is looked up through the game folder, a scene object's
 * comes from its position among the world's roots. Asset places need no object, only names.
 */
#include "corvel/authoring/ContentPlace.hpp"

#include <algorithm>
#include <vector>

namespace corvel {

namespace {

// Matches by address. An item the list doesn't own gives the list's size, one past the last index,
// not an error.
template <typename T>
std::size_t indexIn(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    return static_cast<std::size_t>(it - list.begin());
}

// "children[1].components[0]" below `top`, which is left out of the path.
std::string pathBelow(const SceneObject& top, const Component& component) {
    // Collected from the component upwards, so the parts are joined in reverse below. A component
    // on `top` itself skips the loop and gives just "components[0]".
    std::vector<std::string> parts;
    const SceneObject* object = &component.gameObject();
    parts.push_back("components[" + std::to_string(indexIn(object->components(), &component)) +
                    "]");
    while (object != &top && object->parent()) {
        const SceneObject* parent = object->parent();
        parts.push_back("children[" + std::to_string(indexIn(parent->children(), object)) + "]");
        object = parent;
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += (path.empty() ? "" : ".") + *it;
    return path;
}

const SceneObject& rootOf(const Component& component) {
    const SceneObject* object = &component.gameObject();
    while (object->parent()) object = object->parent();
    return *object;
}

}  // namespace

std::string ContentPlace::inTemplate(const Component& component, std::string_view field) const {
    const SceneObject& root = rootOf(component);
    return game_.locateInTemplate(root.name, pathBelow(root, component) + std::string(field));
}

std::string ContentPlace::inScene(const Component& component, std::string_view field) const {
    const SceneObject& root = rootOf(component);
    const auto& roots = world_.roots();
    const std::string top = "objects[" + std::to_string(indexIn(roots, &root)) + "]";
    return "scenes/" + scene_ + ".json: " + top + "." + pathBelow(root, component) +
           std::string(field);
}

std::string ContentPlace::of(const Component& component, std::string_view field) const {
    const SceneObject& root = rootOf(component);
    // The name alone can't decide, since a scene root may share a template's name; only the same
    // address makes it the template.
    return world_.resources().findTemplate(root.name) == &root ? inTemplate(component, field)
                                                               : inScene(component, field);
}

std::string ContentPlace::inAsset(std::string_view className, std::string_view name,
                                  std::string_view field) {
    std::string place = "assets/" + std::string(className) + "/" + std::string(name) + ".json";
    // Fields sit at the file's top, so a leading dot is dropped: ".groups[0]" becomes ":
    // groups[0]".
    if (!field.empty())
        place += ": " + std::string(field.starts_with('.') ? field.substr(1) : field);
    return place;
}

}  // namespace corvel
