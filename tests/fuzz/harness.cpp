#include "tests/fuzz/harness.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

#include "dos/dos.h"
#include "dos/memdrive.h"
#include "library/detail/console.h"
#include "library/theory.h"
#include "pc98/frontend/headless.h"
#include "pc98/machine.h"
#include "runtime/error.h"
#include "runtime/program.h"
#include "runtime/run.h"

namespace fuzz {

std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

struct World::Impl {
  pc98::Machine machine;
  pc98::HeadlessFrontend frontend{{}, "fuzz", ""};
  dos::Dos dos;
  dos::MemDrive* drive = nullptr;
  std::unique_ptr<rt::RunScope> scope;
};

World::World() : impl_(new Impl) {
  impl_->machine.AttachFrontend(&impl_->frontend);
  auto drive = std::make_unique<dos::MemDrive>();
  impl_->drive = drive.get();
  impl_->dos.Mount('A', std::move(drive));
  (void)impl_->dos.SetCurrentDrive('A');
  impl_->scope = std::make_unique<rt::RunScope>(impl_->machine, impl_->dos);
}

World::~World() {
  impl_->scope.reset();
  impl_->machine.AttachFrontend(nullptr);
  delete impl_;
}

void World::Put(std::string_view path, std::string_view bytes) {
  if (impl_->drive->AddFile(path, bytes) != dos::Error::kNone)
    throw std::logic_error("fuzz: cannot put " + std::string(path));
}

void World::Remove(std::string_view path) { (void)impl_->dos.Delete("A:" + std::string(path)); }

int World::Call(const std::function<void()>& body) {
  lib::detail::ResetFileModules();
  lib::detail::ResetParfile();
  impl_->machine.text().Clear();
  std::ostringstream err;
  // A program would report any other exception as an illegal function call;
  // from a reader it is a finding.
  const auto guarded = [&] {
    try {
      body();
    } catch (const rt::RuntimeError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      std::cerr << "fuzz: the reader threw " << e.what() << "\n";
      std::abort();
    }
  };
  const int code = rt::RunProgram("fuzz", guarded, err);
  // FUZZ_SHOW=1: the screen the reader left and its messages, to see what
  // an input does.
  if (const char* show = std::getenv("FUZZ_SHOW"); show != nullptr && *show == '1')
    std::cerr << impl_->machine.text().Utf8Lines() << err.str() << "-- exit " << code << "\n";
  return code;
}

World& TheWorld() {
  static World world;
  return world;
}

}  // namespace fuzz
