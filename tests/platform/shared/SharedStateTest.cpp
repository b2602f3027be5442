// The program and the libraries it loads share one registered-message table,
// one runtime-class registry and one message-box function: a library loaded
// at run time sees the same state as the program.
#include "platform/messages/RegisteredMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/Object.h"
#include "platform/object/RuntimeClass.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

struct LoadedLibrary {
    explicit LoadedLibrary(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        if (handle)
            dlclose(handle);
    }
    template <class F>
    F* Function(const char* name) const { return reinterpret_cast<F*>(dlsym(handle, name)); }
    void* handle;
};

} // namespace

TEST(SharedState, LibraryLoadedAtRunTimeSharesMessagesClassesAndMessageBoxes)
{
    const unsigned programId = RegisterWindowMessage(QStringLiteral("Probe Shared Message"));
    ASSERT_NE(programId, 0u);
    EXPECT_EQ(CRuntimeClass::FromName("CLibraryProbe"), nullptr);

    LoadedLibrary library(SHARED_STATE_LIBRARY);
    ASSERT_NE(library.handle, nullptr) << dlerror();
    auto* registerMessage = library.Function<unsigned(const char*)>("TorvexProbeRegisterMessage");
    auto* raiseBox = library.Function<int(const char*)>("TorvexProbeRaiseMessageBox");
    ASSERT_TRUE(registerMessage && raiseBox);

    // A name registered on either side gets the one id.
    EXPECT_EQ(registerMessage("Probe Shared Message"), programId);
    const unsigned libraryId = registerMessage("Probe Library Message");
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("Probe Library Message")), libraryId);

    // The library's class is created by name from the program.
    std::unique_ptr<CObject> probe = CRuntimeClass::CreateObjectByName(QStringLiteral("CLibraryProbe"));
    ASSERT_NE(probe, nullptr);
    EXPECT_STREQ(probe->GetRuntimeClass()->m_lpszClassName, "CLibraryProbe");

    // Its message box reaches the recorder the program installed.
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    EXPECT_EQ(raiseBox("Raised in a library"), IDNO);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Raised in a library"));
}
