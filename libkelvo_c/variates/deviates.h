// Every deviate, written once over a uniform source type U with
//   uint32_t draw(); double uniform(); uint32_t largest() const;
// (generators/uniform_source.h) and the set-up caches it keeps between calls. Each entry point
// takes (U &source, DeviateCaches &caches, parameters...) and draws exactly what the exported
// routine named beside it draws; the exported routines call them with the current generator's
// source and the process's caches, a generator object with its own.
//
//   standard_normal(u, c)                                   snorm_
//   standard_exponential(u, c)                              sexpo_
//   standard_gamma(u, c, a)                                 sgamma_
//   uniform_deviate(u, c, low, high)                        genunf_
//   normal_deviate(u, c, av, sd)                            gennor_
//   gamma_deviate(u, c, a, r)                               gengam_
//   exponential_deviate(u, c, av)                           genexp_
//   beta_deviate(u, c, a, b)                                genbet_
//   chisquare_deviate(u, c, df)                             genchi_
//   f_deviate(u, c, dfn, dfd)                               genf_
//   noncentral_chisquare_deviate(u, c, df, xnonc)           gennch_
//   noncentral_f_deviate(u, c, dfn, dfd, xnonc)             gennf_
//   binomial_deviate(u, c, n, p)                            ignbin_
//   poisson_deviate(u, c, mu)                               ignpoi_
//   negative_binomial_deviate(u, c, n, p)                   ignnbn_
//   geometric_deviate(u, c, p)                              igngeom
//   multivariate_normal_deviate(u, c, parm, x, work)        genmn_
//   multinomial_deviate(u, c, n, p, ncat, ix)               genmul_
//   multinomial_deviates(u, c, n, p, ncat, ix, count)       fill_genmul
//   permutation(u, c, array, n)                             genprm_
#pragma once

#include "beta_chisquare_f.h"
#include "deviate_caches.h"
#include "discrete.h"
#include "multivariate.h"
#include "normal_exponential_gamma.h"
