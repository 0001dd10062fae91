// The report selection and the screen saves of QEVOMIR: which graph copies
// the analysis report carries (and whether it is printed at all), the
// saved-copies file QEVTEMP.$$$ in the temporary directory that keeps the
// graphs of the stages as ready printer bands, and the immediate hard copy
// of the smoothing screen.
//
//   RPTSEL(cond, 15);            // the selection screen on rows 15..23
//   line12 += COPYLIST(cond);    // "１２３４５６" style summary, or "レポートなし"
//   TMPRESV(cond);               // before a spectrum: empty the file, check the disk
//   SCRSAVE(4, 237);             // a stage: the graph screen from column 237 as copy 4
//   SCRCOPY();                   // f10 while smoothing: print columns 237..639 now
//
// The saved-copies file (raw bytes, little-endian):
//   offset 0        int32  bytes of image data stored so far (P)
//   8n - 4, n=1..5  int16  band length L of copy n, int16 band count (17),
//                   int32  start of copy n's image, relative to offset 44
//   44 ...          the images in the order saved: 17 bands of L bytes each,
//                   band b holding screen rows 24b..24b+23, every band the
//                   bit-image command of the printer family as sent.
//   L = 24 (80 - x0 \ 8) + 6, one less for ESC/P: 1926/1925 bytes from
//   column 0, 1230/1229 from column 237.
// Channel 5 holds the file only inside these procedures and the report;
// every user opens it through SavedCopiesOpen and closes it again.
#pragma once

#include <cstdint>
#include <string>

#include "spectrum/condrec.h"

namespace spectrum {

// The selection screen from row row (the caller has put the cursor there):
// the heading, items 1..7 on rows row + 1 .. row + 7 ("しない" / " する "
// at column 51), the help line; cursor keys choose an item (wrapping),
// RETURN switches it, ESC ends and stores items 1..6 into COPYON and item 7
// into RPTON.  Any other key beeps.
void RPTSEL(CONDREC& cond, std::int16_t row);
// 12 columns: the full-width digit of each copy switched on at columns
// 2n - 1, 2n (blanks elsewhere); "レポートなし" with the report off.
std::string COPYLIST(const CONDREC& cond);
// Bytes the copies of the spectrum about to be analysed will take (copies 1
// and 2 only for a measured spectrum); 0 when none is saved.
std::int32_t SavedCopiesSize(const CONDREC& cond);
// When copies will be saved: channel 5 closed, the file must exist, is
// deleted, the disk must have (size + 44) x 17 bytes free (TEMPCHK's
// messages and program end otherwise), and the file is created empty.
void TMPRESV(const CONDREC& cond);
// Appends the graph screen (plane 0, columns x0 \ 8 x 8 to 639, all 400 rows,
// magnification 1, bands of the printer's family) as copy n (1..5) with
// "グラフィック画面保存中" and then "保存終了" on the current row.
void SCRSAVE(std::int16_t n, std::int16_t x0);
// Prints screen columns 237..639 on the printer at once (asking width and
// family first when unknown), with "コピー中" left on the screen.
void SCRCOPY();

// One saved copy's entry in the file's index.
struct SavedCopy {
  std::int16_t band_length = 0;
  std::int16_t bands = 0;
  std::int32_t offset = 0;  // relative to offset 44
};

namespace detail {

// The saved-copies file: TEMPDIR() + "QEVTEMP.$$$".
std::string SavedCopiesName();
// The file, which must exist (TEMPCHK with -1), opened for raw bytes as
// channel 5 (which is closed first should anything have left it open).
void SavedCopiesOpen();
// The index entries of copies 1..5 (read from the open channel 5).
void SavedCopiesIndex(SavedCopy (&index)[6]);
// Band b (0..) of a saved copy, from the open channel 5.
std::string SavedBand(const SavedCopy& c, int b);

}  // namespace detail

}  // namespace spectrum
