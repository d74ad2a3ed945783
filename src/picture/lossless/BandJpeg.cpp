/*
 * Gives a new encoder a picture's JPEG tables and sampling, with their axes swapped for a picture
 * turned on its side.
 */
#include "picture/lossless/BandJpeg.h"

#include <utility>

namespace TavoUnitGraphics::Lossless {

void copyCriticalParameters(j_decompress_ptr picture, j_compress_ptr to, bool transposed) {
    jpeg_copy_critical_parameters(picture, to);
    if (!transposed)
        return;
    for (int i = 0; i < to->num_components; ++i)
        std::swap(to->comp_info[i].h_samp_factor, to->comp_info[i].v_samp_factor);
    std::swap(to->X_density, to->Y_density); // a JFIF pixel aspect turns too
    // The inner loop starts past the diagonal, so each pair is swapped once; a full loop would
    // swap it back.
    for (JQUANT_TBL* table : to->quant_tbl_ptrs)
        if (table)
            for (int v = 0; v < DCTSIZE; ++v)
                for (int u = v + 1; u < DCTSIZE; ++u)
                    std::swap(table->quantval[v * DCTSIZE + u], table->quantval[u * DCTSIZE + v]);
}

} // namespace TavoUnitGraphics::Lossless
