#include "win/WinImports.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <map>

#include "win/WinLibrary.h"

namespace {

#if defined(__x86_64__)
constexpr unsigned kJumpSlot = R_X86_64_JUMP_SLOT, kGlobDat = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr unsigned kJumpSlot = R_AARCH64_JUMP_SLOT, kGlobDat = R_AARCH64_GLOB_DAT;
#else
#error "the relocation types of this processor are not known here"
#endif

std::string BaseName(const std::string& p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

// The loaded module behind a handle (a handle is its link map), or none.
link_map* LinkMapOf(HMODULE module) {
  void* program = GetModuleHandle(nullptr);
  link_map* first = nullptr;
  if (dlinfo(program, RTLD_DI_LINKMAP, &first) != 0 || !first) return nullptr;
  void* wanted = module ? reinterpret_cast<void*>(module) : program;
  if (wanted == program) return first;
  for (link_map* lm = first; lm; lm = lm->l_next)
    if (lm == wanted) return lm;
  return nullptr;
}

// The name a slot's target is imported under.
std::string DefinerOf(const void* target) {
  std::string dll = orbit::win::detail::SystemDllOfProc(target);
  if (!dll.empty()) return dll;
  Dl_info info;
  if (!dladdr(target, &info)) return std::string();
  if (info.dli_fname && *info.dli_fname) return BaseName(info.dli_fname);
  char path[4096];
  return GetModuleFileName(nullptr, path, sizeof path) ? BaseName(path) : std::string();
}

}  // namespace

namespace orbit::win {

std::vector<ImportDescriptor> ModuleImportTable(HMODULE Module) {
  std::vector<ImportDescriptor> table;
  link_map* lm = LinkMapOf(Module);
  if (!lm || !lm->l_ld) return table;
  // Once the loader has relocated the dynamic section its pointers are
  // absolute; a value below the load address is still an offset.
  auto at = [lm](ElfW(Addr) p) { return p < lm->l_addr ? p + lm->l_addr : p; };
  const ElfW(Rela)* lists[2] = {nullptr, nullptr};  // call slots, then the others
  size_t sizes[2] = {0, 0};
  bool pltRela = true;
  for (const ElfW(Dyn)* d = lm->l_ld; d->d_tag != DT_NULL; ++d) {
    switch (d->d_tag) {
      case DT_JMPREL: lists[0] = reinterpret_cast<const ElfW(Rela)*>(at(d->d_un.d_ptr)); break;
      case DT_PLTRELSZ: sizes[0] = d->d_un.d_val; break;
      case DT_PLTREL: pltRela = d->d_un.d_val == DT_RELA; break;
      case DT_RELA: lists[1] = reinterpret_cast<const ElfW(Rela)*>(at(d->d_un.d_ptr)); break;
      case DT_RELASZ: sizes[1] = d->d_un.d_val; break;
      default: break;
    }
  }
  if (!pltRela) lists[0] = nullptr;
  std::map<std::string, size_t> index;
  for (int l = 0; l < 2; ++l) {
    if (!lists[l]) continue;
    for (size_t i = 0; i < sizes[l] / sizeof(ElfW(Rela)); ++i) {
      const ElfW(Rela)& r = lists[l][i];
      const unsigned type = (unsigned)ELF64_R_TYPE(r.r_info);
      if (type != kJumpSlot && type != kGlobDat) continue;
      void** slot = reinterpret_cast<void**>(lm->l_addr + r.r_offset);
      if (!*slot) continue;
      std::string name = DefinerOf(*slot);
      if (name.empty()) continue;
      auto [it, added] = index.try_emplace(name, table.size());
      if (added) table.push_back({name, {}});
      table[it->second].Slots.push_back(slot);
    }
  }
  return table;
}

}  // namespace orbit::win
