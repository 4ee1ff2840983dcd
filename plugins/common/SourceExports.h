#pragma once
// The entry points of a source plug-in that need no dialog, once for both: its module
// state, made on first use (which reads, and on first start writes, the library folder
// setting), srcAbout, srcGetSample and srcGetLastError. A plug-in's Exports.cpp names
// the function that answers its module, its namespace of texts (kApplication,
// kLibrarySubfolder, kAboutName, kAboutText, kAboutCaption) and its module type.

#include "platform/MessageBox.h"
#include "plugin-api/PluginApi.h"
#include "plugins/common/LibraryFolder.h"

#define ORLIM_SOURCE_MODULE_EXPORTS(moduleOf, Texts, Module)                                                     \
    Module& moduleOf()                                                                                          \
    {                                                                                                           \
        static Module source(orlim::plugin::startLibraryFolder(Texts::kApplication, Texts::kLibrarySubfolder)); \
        return source;                                                                                          \
    }                                                                                                           \
    ORLIM_PLUGIN_EXPORT const char* srcAbout(orlim::WindowHandle parent) noexcept                               \
    {                                                                                                           \
        moduleOf();                                                                                             \
        if (!parent)                                                                                            \
            return Texts::kAboutName;                                                                           \
        orlim::messageBox(parent, Texts::kAboutText, Texts::kAboutCaption, orlim::MessageButtons::Ok);         \
        return nullptr;                                                                                         \
    }                                                                                                           \
    ORLIM_PLUGIN_EXPORT const void* srcGetSample(const orlim::SourceEntry* entry,                               \
                                                 orlim::SampleRequest* request) noexcept                       \
    {                                                                                                           \
        return moduleOf().getSample(entry, request);                                                            \
    }                                                                                                           \
    ORLIM_PLUGIN_EXPORT const char* srcGetLastError() noexcept                                                  \
    {                                                                                                           \
        return moduleOf().lastError();                                                                          \
    }
