#pragma once

#include <boost/describe.hpp>
#include <filesystem>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

// Collects the terms of the scene's translatable contents into a term list file for
// translators, and is the one place every shown text passes through for translation.
class TranslationManager : public Component {
public:
    static thread_local TranslationManager* instance;

    // Report of the last file write.
    std::string saveState;
    // In order of registration; a destroyed content stays listed and reads as empty.
    std::vector<Ref<TranslatableContent>> translateableContents;

    // The term unchanged: there is no translation step yet.
    static std::string translateIfAvail(const std::string& term);

    // No duplicate check.
    void registerTranslateableContentScript(TranslatableContent* tc);
    void clearTranslatableContentScripts();
    // The distinct terms of every registered content, trailing white space removed, in order
    // of first appearance.
    std::vector<std::string> collectTerms() const;
    // Writes the collected terms; a file-system error is logged and nothing changes.
    void generateTermList();
    // Writes the rows, trailing white space removed, one per line and one more line break
    // after the last; throws std::filesystem::filesystem_error when the file can not be
    // written, leaving saveState as it was.
    void saveListToFile(const std::vector<std::string>& rowData);
    // "Corvel/TermList.txt" in the world's data folder.
    std::filesystem::path termListFile() const;

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(TranslationManager, (),
                         (saveState, registerTranslateableContentScript,
                          clearTranslatableContentScripts, generateTermList),
                         (), ())
};

// The text without the Unicode white space at its end.
std::string trimTrailingWhiteSpace(std::string text);

}  // namespace corvel
