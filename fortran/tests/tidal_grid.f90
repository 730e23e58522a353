! What an ocean model does with the sediment module: a grid of 50 x 40
! cells under a tidal current and waves that vary in space and time, the
! sand transport of every cell at every step, and a mud bed stepped at
! every cell. Checks the wrappers against the C functions called directly
! on tiles of the grid, the refusals, and writes every input and result
! (stream files of doubles) for check_tidal_grid.py to compare with the
! Python package.
program tidal_grid
  use, intrinsic :: iso_c_binding
  use velmoran
  implicit none
  integer, parameter :: nx = 50, ny = 40, ncell = nx * ny, nsteps = 25, tile = 96
  real(c_double), parameter :: pi = 3.141592653589793d0, tide_period = 44712d0, dt = 1800d0
  real(c_double), allocatable :: sand(:, :), out1(:, :), out2(:, :)
  real(c_double), allocatable, target :: tile1(:, :), tile2(:, :)
  real(c_double), allocatable :: mud_in(:, :), out3(:, :), conc(:, :), bed(:, :, :), in2(:, :)
  real(c_double), allocatable :: sand_all(:, :, :), out1_all(:, :, :), out2_all(:, :, :)
  real(c_double), allocatable :: mud_all(:, :, :), out3_all(:, :, :)
  type(velmoran_mud) :: mud
  character(len=200) :: message
  integer :: i, j, k, step, first, last, status, failures, unit
  real(c_double) :: t, x, y, phase, tide, u

  failures = 0
  allocate(sand(ncell, 15), out1(ncell, 16), out2(ncell, 26), mud_in(ncell, 17), out3(ncell, 5))
  allocate(conc(ncell, 21), bed(20, 3, ncell), in2(ncell, 30))
  allocate(sand_all(ncell, 15, nsteps), out1_all(ncell, 16, nsteps), out2_all(ncell, 26, nsteps))
  allocate(mud_all(ncell, 17, nsteps), out3_all(ncell, 5, nsteps))

  if (velmoran_version_string() /= 'version 0.91') call fail('version')
  ! The module's sizes and 1-based element positions, written by the build.
  if (any([velmoran_in1_size, velmoran_case_columns, velmoran_out1_size, velmoran_out2_size, &
           velmoran_out3_size, velmoran_class_count, velmoran_bed_rows, velmoran_in2_size] /= &
          [17, 15, 16, 26, 5, 21, 20, 30])) call fail('sizes')
  if (any([velmoran_in1_iopt1, velmoran_in1_water_depth, velmoran_in1_ulva_cover, &
           velmoran_out1_mass_transport_rate, velmoran_out2_water_density, &
           velmoran_bedcha_dry_density] /= [1, 2, 17, 14, 25, 3])) call fail('positions')

  ! A fresh mud bed of three layers at every cell, a little suspended mud.
  conc = 0
  conc(:, 10) = 0.01d0
  bed = 0
  do k = 1, ncell
    bed(1:3, 1, k) = [0d0, 0.005d0, 0.02d0]
    bed(1:3, 2, k) = [0.2d0, 0.35d0, 0.6d0] * (1 + 0.2d0 * mod(k, 7) / 7d0)
    bed(1:3, 3, k) = [150d0, 250d0, 400d0]
  end do
  ! The beds consolidate; the drag reduction by suspended mud is weaker in
  ! the half of the grid nearer the shore (IN2 element 26, CDRAGRED).
  in2 = -999
  in2(:, 1) = 1
  in2(:, 30) = 1
  in2(ncell / 2 + 1:, 26) = -0.05d0
  status = velmoran_mud_open(mud, conc, bed, in2, message=message)
  if (status /= VELMORAN_OK) call fail('mud_open: ' // trim(message))

  do step = 1, nsteps
    t = (step - 1) * dt
    do j = 1, ny
      do i = 1, nx
        k = i + nx * (j - 1)
        x = (i - 1) / real(nx - 1, c_double)
        y = (j - 1) / real(ny - 1, c_double)
        phase = 2 * pi * t / tide_period - 0.6d0 * x
        tide = 1.2d0 * cos(phase)
        u = 0.9d0 * cos(phase + 0.3d0) * (0.6d0 + 0.4d0 * sin(pi * y))
        sand(k, :) = 0
        sand(k, 1) = 1 + mod(k, 5)                               ! formula
        sand(k, 2) = 4 + 26 * x + tide                           ! depth, m
        sand(k, 3) = abs(u)                                      ! current, m/s
        sand(k, 4) = 1
        sand(k, 5) = merge(80d0, 260d0, u >= 0)                  ! flood and ebb
        sand(k, 6) = (0.4d0 + 1.6d0 * x) * (1 + 0.3d0 * sin(2 * pi * t / 86400d0 + y))
        sand(k, 7) = 6 + 4 * x + y                               ! period, s
        sand(k, 8) = 20 + 40 * y                                 ! wave direction
        sand(k, 9) = 1.2d-4 + 5d-4 * y                           ! grain, m
        sand(k, 13) = 2650
        sand(k, 14) = 34 + x
        sand(k, 15) = 8 + 4 * y
        ! The mud bed under the same flow: IOPT1 7 on a mud grain.
        mud_in(k, 1:15) = sand(k, :)
        mud_in(k, 1) = 7
        mud_in(k, 9) = 3d-5
        mud_in(k, 16) = dt
        mud_in(k, 17) = merge(0.5d0, 0d0, mod(i + j, 9) == 0)   ! ULVA cover
      end do
    end do

    ! The whole grid on the model's threads.
    status = velmoran_cases(sand, out1, out2, message=message)
    if (status /= VELMORAN_OK) call fail('cases: ' // trim(message))
    ! The same cells tile by tile through the C function on one thread.
    do first = 1, ncell, tile
      last = min(ncell, first + tile - 1)
      allocate(tile1(last - first + 1, 16), tile2(last - first + 1, 26))
      status = velmoran_run_cases(int(last - first + 1, c_size_t), sand(first:last, :), &
                                  c_loc(tile1), c_loc(tile2), 1_c_int, message, 200_c_size_t)
      if (status /= 0) call fail('velmoran_run_cases on a tile')
      if (any(tile1 /= out1(first:last, :)) .or. any(tile2 /= out2(first:last, :))) &
        call fail('a tile differs from the grid')
      deallocate(tile1, tile2)
    end do
    if (.not. all(out1(:, 14) >= 0)) call fail('a negative or NaN transport rate')

    status = velmoran_mud_advance(mud, mud_in, out3, message=message)
    if (status /= VELMORAN_OK) call fail('mud_advance: ' // trim(message))

    sand_all(:, :, step) = sand
    out1_all(:, :, step) = out1
    out2_all(:, :, step) = out2
    mud_all(:, :, step) = mud_in
    out3_all(:, :, step) = out3
  end do
  status = velmoran_mud_get_state(mud, conc, bed)
  if (status /= VELMORAN_OK) call fail('mud_get_state')

  ! Refusals: a mud row among sand cases, wrong shapes, a refused step
  ! that leaves the beds alone.
  sand(7, 1) = 10
  status = velmoran_cases(sand, out1, out2, message=message)
  ! The library's messages count rows and sites from 0: row 7 is "row 6".
  if (status /= VELMORAN_E_MUD_OPTION .or. message(1:18) /= 'row 6: IOPT1 = 10 ') &
    call fail('the mud row among sand cases: ' // trim(message))
  status = velmoran_cases(sand(:, 1:14), out1, message=message)
  if (status /= VELMORAN_E_SHAPE .or. message /= 'An array argument does not have the shape the call needs') &
    call fail('14 columns')
  block
    type(velmoran_mud) :: other
    real(c_double), allocatable :: bad(:, :, :)
    status = velmoran_mud_open(other, conc, bed, in2(:, 1:29))
    if (status /= VELMORAN_E_SHAPE) call fail('an IN2 of 29 columns')
    bad = bed
    bad(1, 2, 5) = 0  ! site 5: no critical stress at the surface
    status = velmoran_mud_open(other, conc, bad, message=message)
    if (status /= VELMORAN_E_BED .or. message(1:22) /= 'site 4: the bed table ') &
      call fail('a refused bed: ' // trim(message))
  end block
  mud_in(ncell, 16) = -1
  status = velmoran_mud_advance(mud, mud_in, out3, threads=2, message=message)
  if (status /= VELMORAN_E_TIME_STEP .or. index(message, 'time_step') == 0) &
    call fail('a negative time step: ' // trim(message))
  block
    real(c_double), allocatable :: conc2(:, :), bed2(:, :, :)
    allocate(conc2(ncell, 21), bed2(20, 3, ncell))
    status = velmoran_mud_get_state(mud, conc2, bed2)
    if (any(conc2 /= conc) .or. any(bed2 /= bed)) call fail('a refused step changed a bed')
  end block
  call velmoran_mud_close(mud)
  status = velmoran_mud_advance(mud, mud_in, out3)
  if (status /= VELMORAN_E_NULL_ARGUMENT) call fail('a closed set of sites')

  open(newunit=unit, file='tidal_grid.txt', status='replace', action='write')
  write(unit, '(3i8)') ncell, nsteps, 1
  close(unit)
  call save('sand_in.bin', reshape(sand_all, [size(sand_all)]))
  call save('sand_out1.bin', reshape(out1_all, [size(out1_all)]))
  call save('sand_out2.bin', reshape(out2_all, [size(out2_all)]))
  call save('mud_in.bin', reshape(mud_all, [size(mud_all)]))
  call save('mud_out3.bin', reshape(out3_all, [size(out3_all)]))
  call save('mud_conc.bin', reshape(conc, [size(conc)]))
  call save('mud_bed.bin', reshape(bed, [size(bed)]))

  if (failures /= 0) stop 1
  print '(a, i0, a, i0, a)', 'velmoran Fortran module: ', ncell, ' cells, ', nsteps, &
        ' steps, all checks passed'

contains

  subroutine fail(what)
    character(len=*), intent(in) :: what
    print '(2a)', 'failed: ', what
    failures = failures + 1
  end subroutine

  subroutine save(name, values)
    character(len=*), intent(in) :: name
    real(c_double), intent(in) :: values(:)
    integer :: u
    open(newunit=u, file=name, access='stream', form='unformatted', status='replace', action='write')
    write(u) values
    close(u)
  end subroutine

end program
