// A client of the installed module, built only against the installed headers and libqovcom:
// creates a WMVFile by its programmatic identifier (the modules are registered beforehand),
// opens the file named on the command line and reads one picture, which must have the size
// given there. Prints what it read; exits with 1 and the failing step otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"
#include "qovcom/oleauto.h"
#include "qovwmv/qovwmvfile.h"

namespace {

int Fail(const char* step, HRESULT hr) {
  std::fprintf(stderr, "read_picture: %s failed (0x%08X)\n", step, static_cast<unsigned>(hr));
  return 1;
}

// COM on this thread for the lifetime of main.
struct ComSession {
  HRESULT status = CoInitialize(nullptr);
  ~ComSession() {
    if (SUCCEEDED(status)) CoUninitialize();
  }
};

struct OwnedBstr {
  BSTR text;
  ~OwnedBstr() { SysFreeString(text); }
};

struct OwnedArray {
  SAFEARRAY* array = nullptr;
  ~OwnedArray() {
    if (array) SafeArrayDestroy(array);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: read_picture FILE WIDTH HEIGHT\n");
    return 2;
  }
  const LONG expectedWidth = std::atol(argv[2]);
  const LONG expectedHeight = std::atol(argv[3]);

  ComSession session;
  if (FAILED(session.status)) return Fail("CoInitialize", session.status);
  CLSID classId{};
  HRESULT hr = CLSIDFromProgID(u"QovWMVFile.WMVFile", &classId);
  if (FAILED(hr)) return Fail("CLSIDFromProgID", hr);
  ComPtr<IWMVFile> file;
  hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                        reinterpret_cast<void**>(file.ReleaseAndGetAddressOf()));
  if (FAILED(hr)) return Fail("CoCreateInstance", hr);

  const OwnedBstr name{SysAllocStringUtf8(argv[1])};
  hr = file->OpenFile(name.text);
  if (FAILED(hr)) return Fail("OpenFile", hr);
  LONG fileWidth = 0, fileHeight = 0;
  file->get_videoWidth(&fileWidth);
  file->get_videoHeight(&fileHeight);

  // A picture is a bytes-per-pixel x width x height array.
  OwnedArray picture;
  hr = file->ReadVideo(&picture.array);
  if (FAILED(hr)) return Fail("ReadVideo", hr);
  if (!picture.array || SafeArrayGetDim(picture.array) != 3) return Fail("ReadVideo's picture", E_FAIL);
  LONG upper[3] = {-1, -1, -1};
  for (UINT dimension = 0; dimension < 3; ++dimension)
    SafeArrayGetUBound(picture.array, dimension + 1, &upper[dimension]);
  const LONG bytesPerPixel = upper[0] + 1, width = upper[1] + 1, height = upper[2] + 1;
  std::printf("file %ldx%ld, picture %ldx%ld with %ld bytes per pixel\n", static_cast<long>(fileWidth),
              static_cast<long>(fileHeight), static_cast<long>(width), static_cast<long>(height),
              static_cast<long>(bytesPerPixel));
  if (fileWidth != expectedWidth || fileHeight != expectedHeight || width != expectedWidth ||
      height != expectedHeight || bytesPerPixel < 3)
    return Fail("the picture's size check", E_FAIL);
  hr = file->CloseFile();
  if (FAILED(hr)) return Fail("CloseFile", hr);
  return 0;
}
