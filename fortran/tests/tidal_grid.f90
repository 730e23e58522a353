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
  ! A negative time step at the last cell: its NaN and flag, its bed kept;
  ! no refusal.
  mud_in(ncell, 16) = -1
  block
    real(c_double), allocatable :: conc2(:, :), bed2(:, :, :)
    integer(c_int32_t), allocatable :: flag(:)
    integer :: refused
    allocate(conc2(ncell, 21), bed2(20, 3, ncell), flag(ncell))
    status = velmoran_mud_advance(mud, mud_in, out3, threads=2, message=message, quality_flag=flag, &
                                  refused=refused)
    if (status /= VELMORAN_OK .or. refused /= -1 .or. flag(ncell) /= 2 .or. &
        .not. all(out3(ncell, :) /= out3(ncell, :))) call fail('a negative time step: ' // trim(message))
    status = velmoran_mud_get_state(mud, conc2, bed2)
    if (any(conc2(ncell, :) /= conc(ncell, :)) .or. any(bed2(:, :, ncell) /= bed(:, :, ncell))) &
      call fail('a NaN step changed its bed')
    ! A sand option at a site refuses the step, naming the site from 0.
    mud_in(3, 1) = 2
    status = velmoran_mud_advance(mud, mud_in, out3, message=message, refused=refused)
    if (status /= VELMORAN_E_SAND_OPTION .or. refused /= 2 .or. message(1:8) /= 'site 2: ') &
      call fail('a sand option at a site: ' // trim(message))
    mud_in(3, 1) = 7
  end block
  call bad_sites()
  block
    real(c_double) :: stress(ncell), density(ncell), o1(4, 16), o2(4, 26), o2_alone(4, 26)
    real(c_double), allocatable :: bed_now(:, :, :)
    integer(c_int) :: layers(ncell)
    type(velmoran_mud) :: other
    allocate(bed_now(20, 3, ncell))
    status = velmoran_mud_get_state(mud, bed=bed_now)
    status = velmoran_mud_get_surface(mud, stress, density, layers)
    if (status /= VELMORAN_OK .or. velmoran_mud_count(mud) /= ncell .or. any(layers < 1) .or. &
        any(stress /= bed_now(1, 2, :)) .or. any(density /= bed_now(1, 3, :))) &
      call fail('the surface of the sites')
    other = mud  ! no copy: other stays empty, mud keeps its sites
    if (c_associated(other%handle) .or. velmoran_mud_count(mud) /= ncell) call fail('an assignment')
    ! The results alone, out1 omitted as C takes NULL.
    status = velmoran_cases(sand(1:4, :), o1, o2)
    status = velmoran_cases(sand(1:4, :), out2=o2_alone)
    if (status /= VELMORAN_OK .or. any(o2_alone /= o2)) call fail('cases without out1')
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

  ! A bad forcing, state or parameter at site 3 of 4 (index 2 from 0): a
  ! forcing is that site's NaN and flag while the others step as alone; a
  ! state or parameter refuses the sites, naming the site and the element.
  subroutine bad_sites()
    integer, parameter :: n = 4
    real(c_double) :: f(n, 17), c0(n, 21), b0(20, 3, n), p0(n, 30), o(n, 5), good(n, 5)
    real(c_double) :: b1(20, 3, n), b2(20, 3, n)
    integer(c_int32_t) :: flag(n), good_flag(n)
    type(velmoran_mud) :: sites, alone
    integer :: k, refused
    character(len=200) :: text
    ! The column of site 3 spoilt, its value (NaN where nan_case), and the
    ! flag's bit: 1 missing (a NaN), 2 impossible.
    integer, parameter :: column(6) = [16, 3, 3, 2, 14, 17], bit(6) = [2, 2, 1, 2, 1, 1]
    real(c_double), parameter :: value(6) = [-1d0, -0.5d0, 0d0, -3d0, 0d0, 0d0]
    logical, parameter :: nan_case(6) = [.false., .false., .true., .false., .true., .true.]
    real(c_double) :: kept
    f = 0
    f(:, 1) = 10
    f(:, 2) = 5
    f(:, 3) = [0.3d0, 0.6d0, 0.9d0, 1.2d0]
    f(:, 9) = 3d-5
    f(:, 13) = 2650
    f(:, 14) = 30
    f(:, 15) = 12
    f(:, 16) = 900
    c0 = 0.01d0
    b0 = 0
    b0(1:2, 1, :) = spread([0d0, 0.01d0], 2, n)
    b0(1:2, 2, :) = spread([0.2d0, 0.5d0], 2, n)
    b0(1:2, 3, :) = spread([200d0, 400d0], 2, n)
    do k = 1, size(column)
      status = velmoran_mud_open(alone, c0, b0)
      status = velmoran_mud_advance(alone, f, good, quality_flag=good_flag)
      status = velmoran_mud_open(sites, c0, b0)
      kept = f(3, column(k))
      f(3, column(k)) = merge(ieee_nan(), value(k), nan_case(k))
      status = velmoran_mud_advance(sites, f, o, quality_flag=flag, message=text)
      if (status /= VELMORAN_OK .or. iand(flag(3), 3_c_int32_t) /= bit(k) .or. any(o(3, :) == o(3, :))) &
        call fail('a bad forcing at site 3, case ' // achar(48 + k) // ': ' // trim(text))
      if (any(o([1, 2, 4], :) /= good([1, 2, 4], :)) .or. any(flag([1, 2, 4]) /= good_flag([1, 2, 4]))) &
        call fail('the other sites of a bad site')
      status = velmoran_mud_get_state(sites, bed=b1)
      status = velmoran_mud_get_state(alone, bed=b2)
      if (any(b1(:, :, 3) /= b0(:, :, 3)) .or. any(b1(:, :, [1, 2, 4]) /= b2(:, :, [1, 2, 4]))) &
        call fail('the beds of a bad site')
      f(3, column(k)) = kept
    end do
    call velmoran_mud_close(alone)
    ! States and parameters.
    c0(3, 5) = -0.98d0
    status = velmoran_mud_open(sites, c0, b0, message=text, refused=refused)
    if (status /= VELMORAN_E_CONCENTRATION .or. refused /= 2 .or. index(text, 'class 4') == 0) &
      call fail('a negative concentration: ' // trim(text))
    c0(3, 5) = 0.01d0
    b0(1, 2, 3) = ieee_nan()
    status = velmoran_mud_open(sites, c0, b0, message=text, refused=refused)
    if (status /= VELMORAN_E_BED .or. refused /= 2 .or. index(text, 'critical_erosion_stress') == 0) &
      call fail('a NaN critical stress: ' // trim(text))
    b0(1, 2, 3) = 0.2d0
    p0 = -999
    p0(:, 1) = 1
    p0(3, 15) = 5000  ! RHOMUD
    status = velmoran_mud_open(sites, c0, b0, p0, message=text, refused=refused)
    if (status /= VELMORAN_E_PARAMETER .or. refused /= 2 .or. index(text, 'RHOMUD') == 0) &
      call fail('an RHOMUD of 5000: ' // trim(text))
    p0(3, 15) = -999
    p0(3, 5) = ieee_nan()  ! RKERO
    status = velmoran_mud_open(sites, c0, b0, p0, message=text)
    if (status /= VELMORAN_E_PARAMETER .or. index(text, 'RKERO') == 0) call fail('a NaN RKERO: ' // trim(text))
    call velmoran_mud_close(sites)
  end subroutine

  real(c_double) function ieee_nan()
    real(c_double) :: zero
    zero = 0
    ieee_nan = transfer(-2251799813685248_c_int64_t, zero)  ! the quiet NaN 0xFFF8000000000000
  end function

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
