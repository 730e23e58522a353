! Runs the recorded inputs through the Fortran module and writes every output
! of every successful call as a record file (see record_python.py): the sand
! rows of sand.hex by velmoran_cases in blocks, the mud series of
! mud_series.hex by velmoran_mud_open, _advance (OUT3 of each step) and
! _get_state after the last step.
! Usage: record_fortran REC_DIR OUT_FILE
program record_fortran
  use, intrinsic :: iso_c_binding
  use, intrinsic :: iso_fortran_env, only: int64
  use velmoran
  implicit none
  integer, parameter :: rows = 100000, block = 10000, sites = 8, steps = 24
  real(c_double), allocatable :: sand(:, :), in1(:, :), out1(:, :), out2(:, :)
  real(c_double) :: forcing(17, sites, steps), conc(21, sites), bed(60, sites), in2(30, sites)
  real(c_double) :: step_in(sites, 17), c0(sites, 21), b0(20, 3, sites), i2(sites, 30), out3(sites, 5)
  type(velmoran_mud) :: mud
  character(len=4096) :: dir, outfile
  character(len=64) :: call
  integer :: inp, res, first, r, g, s, t, flag, status, ios

  call get_command_argument(1, dir)
  call get_command_argument(2, outfile)
  open(newunit=res, file=trim(outfile), status='replace', action='write')
  open(newunit=inp, file=trim(dir) // '/sand.hex', status='old', action='read')
  allocate(sand(rows, 15), in1(block, 15), out1(block, 16), out2(block, 26))
  do r = 1, rows
    call read_line(inp, sand(r, :))
  end do
  close(inp)
  do first = 1, 30000, block
    in1 = sand(first:first + block - 1, :)
    write(call, '(a,i0)') 'cases', first - 1
    status = velmoran_cases(in1, out1, out2, threads=2)
    if (status /= VELMORAN_OK) then
      write(res, '(a)') trim(call) // achar(9) // '-' // achar(9) // 'refused' // achar(9)
      cycle
    end if
    call put(trim(call), 'OUT1', reshape(out1, [block * 16]))
    call put(trim(call), 'OUT2', reshape(out2, [block * 26]))
  end do

  open(newunit=inp, file=trim(dir) // '/mud_series.hex', status='old', action='read')
  g = 0
  do
    read(inp, *, iostat=ios) flag
    if (ios /= 0) exit
    do t = 1, steps
      do s = 1, sites
        call read_line(inp, forcing(:, s, t))
      end do
    end do
    do s = 1, sites
      call read_line(inp, conc(:, s))
    end do
    do s = 1, sites
      call read_line(inp, bed(:, s))
    end do
    do s = 1, sites
      call read_line(inp, in2(:, s))
    end do
    c0 = transpose(conc)
    b0 = reshape(bed, [20, 3, sites])
    i2 = transpose(in2)
    write(call, '(a,i0)') 'group', g
    if (flag == 1) then
      status = velmoran_mud_open(mud, c0, b0, i2)
    else
      status = velmoran_mud_open(mud, c0, b0)
    end if
    if (status /= VELMORAN_OK) then
      write(res, '(a)') trim(call) // achar(9) // '-' // achar(9) // 'refused' // achar(9)
      g = g + 1
      cycle
    end if
    do t = 1, steps
      step_in = transpose(forcing(:, :, t))
      write(call, '(a,i0,a,i0)') 'group', g, '.step', t - 1
      status = velmoran_mud_advance(mud, step_in, out3, threads=mod(t - 1, 3) + 1)
      if (status /= VELMORAN_OK) then
        write(res, '(a)') trim(call) // achar(9) // '-' // achar(9) // 'refused' // achar(9)
        exit
      end if
      call put(trim(call), 'OUT3', reshape(out3, [sites * 5]))
    end do
    status = velmoran_mud_get_state(mud, c0, b0)
    write(call, '(a,i0,a)') 'group', g, '.state'
    call put(trim(call), 'CONC', reshape(c0, [sites * 21]))
    call put(trim(call), 'BEDCHA', reshape(b0, [sites * 60]))
    call velmoran_mud_close(mud)
    g = g + 1
  end do
  close(inp)
  close(res)

contains

  ! One line of blank-separated 16-digit bit patterns.
  subroutine read_line(unit, values)
    integer, intent(in) :: unit
    real(c_double), intent(out) :: values(:)
    character(len=17 * 128) :: line
    integer(int64) :: bits
    integer :: i, j, d
    read(unit, '(a)') line
    do i = 1, size(values)
      bits = 0
      do j = 1, 16
        d = index('0123456789abcdef', line((i - 1) * 17 + j:(i - 1) * 17 + j)) - 1
        bits = ior(ishft(bits, 4), int(d, int64))
      end do
      values(i) = transfer(bits, values(i))
    end do
  end subroutine

  subroutine put(call, name, values)
    character(len=*), intent(in) :: call, name
    real(c_double), intent(in) :: values(:)
    character(len=16), parameter :: digits = '0123456789abcdef'
    character(len=:), allocatable :: line
    integer(int64) :: bits
    integer :: i, j
    allocate(character(len=17 * size(values)) :: line)
    line = repeat(' ', len(line))
    do i = 1, size(values)
      bits = transfer(values(i), bits)
      do j = 16, 1, -1
        line((i - 1) * 17 + j:(i - 1) * 17 + j) = digits(iand(bits, 15_int64) + 1:iand(bits, 15_int64) + 1)
        bits = ishft(bits, -4)
      end do
    end do
    write(res, '(a)') call // achar(9) // name // achar(9) // 'x' // achar(9) // line(1:len(line) - 1)
  end subroutine
end program
